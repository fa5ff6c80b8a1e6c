// Value exchange of the menu model without a printer: request texts, the decoding of page
// replies, and the values file's lines and bytes.
#include "menu/SchemeOptions2.h"
#include "menu/ValuesFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <fstream>

namespace {

using tq::menu::kNoValue;
using tq::menu::kPageBase;
using tq::menu::TSchemeOptions2;

// A base page of three items, ids 0A, 0B, 0C; the second one's value byte count is given.
class PageOfThree : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    TSchemeOptions2 m_options;

    void load(int secondItemBytes)
    {
        const std::string path = m_dir.filePath("menu.ini").toStdString();
        std::ofstream(path) << "[GlobalSettings]\nMenuVersion=0\n"
                               "[BaseSection]\nItemCount=3\n"
                               "[BaseItem01]\nGetInstruction=0A\nParameterCount=1\n"
                               "[BaseItem02]\nGetInstruction=0b\nParameterCount="
                            << secondItemBytes << "\n"
                            << "[BaseItem03]\nGetInstruction=0C\nParameterCount=3\n";
        m_options.LoadFromFile(QString::fromStdString(path));
        m_options.LoadPrinterMenu(QString::fromStdString(path));
        ASSERT_EQ(m_options.GetItemLength(kPageBase), 3);
    }

    std::vector<qint32> values() const
    {
        std::vector<qint32> v;
        for (int i = 0; i < m_options.GetItemLength(kPageBase); ++i) {
            tq::menu::TSettingItem item;
            m_options.GetItem(kPageBase, i, item);
            v.push_back(item.ValueCurrent);
        }
        return v;
    }

    void decode(const QByteArray& reply)
    {
        m_options.SetAllCurrentValues_ForPage(reply.constData(), kPageBase, qint32(reply.size()));
    }
};

QByteArray bytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

TEST_F(PageOfThree, RequestTexts)
{
    load(2);
    EXPECT_EQ(m_options.PageRequestText(kPageBase), "1B 1D 1E 05 03 03 0A 0b 0C 1B 1D 1F");
    EXPECT_EQ(m_options.ItemRequestText(kPageBase, 2), "1B 1D 1E 05 03 01 0C 1B 1D 1F");
}

TEST_F(PageOfThree, PageReplies)
{
    const struct {
        const char* name;
        int secondItemBytes;
        const char* reply;
        std::vector<qint32> expected;
    } cases[] = {
        {"one and two bytes, third missing", 2, "1B1D1E0503 02 0A0105 0B020580 1B1D1F", {5, -5, kNoValue}},
        {"second item has one value byte", 1, "1B1D1E0503 02 0A0105 0B020580 1B1D1F", {5, 128, kNoValue}},
        {"one-byte signs", 2, "1B1D1E0503 02 0A01C0 0B0100 1B1D1F", {-64, 0, kNoValue}},
        {"BF is positive", 2, "1B1D1E0503 01 0A01BF 1B1D1F", {191, kNoValue, kNoValue}},
        {"three bytes, most significant first", 2, "1B1D1E0503 01 0C03010203 1B1D1F", {kNoValue, kNoValue, 66051}},
        {"8000 is zero", 2, "1B1D1E0503 02 0A0101 0B020080 1B1D1F", {1, 0, kNoValue}},
        // The exception follows the entry's id: with the one-byte item 0A left out, the
        // two-byte value 2 of 0B is still read as both bytes, not as its second byte 0.
        {"gap before a two-byte item", 2, "1B1D1E0503 01 0B020200 1B1D1F", {kNoValue, 2, kNoValue}},
        {"first entry of an id wins", 2, "1B1D1E0503 03 0A0101 0A0102 0C03000001 1B1D1F", {1, kNoValue, 1}},
        {"count runs past the end", 2, "1B1D1E0503 09 0A0107 0B020100 1B1D1F", {7, 1, kNoValue}},
        {"entry cut by the reply's end", 2, "1B1D1E0503 02 0A0107 0C0301", {7, kNoValue, kNoValue}},
        {"unmeasurable length stops", 2, "1B1D1E0503 02 0A0907 0B0101 1B1D1F", {kNoValue, kNoValue, kNoValue}},
    };
    for (const auto& c : cases) {
        load(c.secondItemBytes);
        decode(bytes(c.reply));
        EXPECT_EQ(values(), c.expected) << c.name;
    }
}

TEST_F(PageOfThree, ShortReplyChangesNothing)
{
    load(2);
    m_options.SetItem_ValueCurrent(kPageBase, 0, 42);
    decode(bytes("1B1D1E050301"));
    EXPECT_EQ(values()[0], 42);
}

TEST(ValuesFile, Lines)
{
    EXPECT_EQ(tq::menu::ShortValueTitle("5 mm\t ( 0.2 inch )"), "5 mm\t ");
    EXPECT_EQ(tq::menu::ShortValueTitle("On"), "On");
    EXPECT_EQ(tq::menu::ShortValueTitle(" (x)"), " ");
    EXPECT_EQ(tq::menu::ValuesTimeLine(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0))), "Time = 2024/05/01 10:00:00");
    EXPECT_EQ(tq::menu::ValuesItemLine(0, "Current :", "On", true), "0 = Current :On");
    EXPECT_EQ(tq::menu::ValuesItemLine(3, "Current :", "", true), "3 = Current :");
    EXPECT_EQ(tq::menu::ValuesItemLine(12, "Current :", "", false), "12 = ");
}

TEST(ValuesFile, SavedInTheCodePageWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZT-408");
    ASSERT_TRUE(tq::menu::SaveValuesFile(path, {"[CurrentValues]", "0 = 当前值：开"}, 936));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("[CurrentValues]\r\n0 = ") + QByteArray::fromHex("b5b1c7b0d6b5a3babfaa") + "\r\n");
    EXPECT_FALSE(tq::menu::SaveValuesFile(dir.filePath("missing/ZT-408"), {"x"}, 1252));
}

} // namespace
