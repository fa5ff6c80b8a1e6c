#include "lang/LanguageTable.h"

#include "debug/Debug.h"
#include "profile/Profile.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <map>

namespace {

constexpr std::uint16_t kUnknownLangId = 0x0419; // Russian: not one of the program's languages

TGlobalString loadTable(std::uint16_t langId)
{
    TGlobalString table;
    EXPECT_TRUE(LoadGlobalStrings(QStringLiteral("RESSTRING"), langId, table));
    return table;
}

tq::profile::ProfileFile parseTexts(const QString& utf8)
{
    const QByteArray bytes = utf8.toUtf8();
    return tq::profile::ProfileFile::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())), 1252);
}

// The shipped table as lines of text, decoded independently of the profile reader.
QStringList shippedLines()
{
    const QByteArray bytes = ProgramResource(QStringLiteral("RESSTRING"));
    auto decode = QStringDecoder(QStringDecoder::Utf16LE);
    QString text = decode(bytes.mid(2));
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(ProgramLanguage, LanguageIdentifiersPickTheLanguage)
{
    const struct {
        std::uint16_t langId;
        TProgramLanguage language;
    } cases[] = {
        {0x0404, plCHT}, {0x0C04, plCHT}, {0x1404, plCHT}, {0x0804, plCN}, {0x1004, plCN},
        {0x0411, plJP},  {0x0409, plEN},  {0x0809, plEN},  {0x0412, plEN}, {kUnknownLangId, plEN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramLanguageFromLangId(c.langId), c.language) << std::hex << c.langId;
}

TEST(LanguageTable, SuffixAndLineBreaks)
{
    EXPECT_EQ(LanguageSuffix(".", plCN), ".CN");
    EXPECT_EQ(LanguageSuffix(".", plCHT), ".CHT");
    EXPECT_EQ(LanguageSuffix("Title.", plEN), "Title.EN");
    EXPECT_EQ(LanguageSuffix(".", plJP), ".JP");

    EXPECT_EQ(UnescapeLineBreaks("one\\r\\ntwo\\r\\n"), "one\r\ntwo\r\n");
    // Only the full four-character sequence is a line break.
    EXPECT_EQ(UnescapeLineBreaks("a\\rb\\nc\\r \\n"), "a\\rb\\nc\\r \\n");
}

// The shipped table in each system language: a text per language that only that language's
// rows hold, and the rows the table deliberately leaves to the built-in English texts.
TEST(LanguageTable, SystemLanguageChoosesTheTexts)
{
    const struct {
        std::uint16_t langId;
        TProgramLanguage language;
        QString errorTitle;
        QString mainCaption;
    } cases[] = {
        {0x0804, plCN, "错误", "参数设置"},
        {0x0C04, plCHT, "錯誤", "參數設定"},
        {0x0404, plCHT, "錯誤", "參數設定"},
        {0x0409, plEN, "Error", "Setup of parameter"},
        {kUnknownLangId, plEN, "Error", "Setup of parameter"},
        {0x0411, plJP, "エラー", "パラメーター設定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langId);
        const TGlobalString t = loadTable(c.langId);
        EXPECT_EQ(t.Language, c.language);
        EXPECT_EQ(t.ErrorTitle, c.errorTitle);
        EXPECT_EQ(t.MainCaption, c.mainCaption);
        // The table writes the key "Starorcancel"; names match without regard to case.
        EXPECT_NE(t.StarorCancel, UnescapeLineBreaks("Please confirm your job has finished.\\r\\nPress yes to continue "
                                                     "your printing,press no to do it again."));
        EXPECT_FALSE(t.StarorCancel.isEmpty());
        // Its rows are commented out, so the built-in text shows everywhere.
        EXPECT_EQ(t.CanSelectMultiItem, "Can select or cancel several values, use a mouse to click an item.");
    }
}

TEST(LanguageTable, TableLineBreaksBecomeRealLineBreaks)
{
    const TGlobalString cn = loadTable(0x0804);
    EXPECT_EQ(cn.SetPrinterSuccess, QStringLiteral("打印机设置成功。\r\n（某些选项可能需要重新启动打印机才能生效！）"));
    EXPECT_EQ(cn.SetPrinterSuccess.split("\r\n").size(), 2);

    const TGlobalString en = loadTable(0x0409);
    EXPECT_EQ(en.InkWaitStr, "Setting is working,please wait.\r\nIt may take you almost %s minutes.");
    EXPECT_FALSE(en.InkWaitStr.contains("\\r\\n"));
}

TEST(LanguageTable, JapaneseGapsShowTheBuiltInTexts)
{
    const TGlobalString jp = loadTable(0x0411);
    // The second English row of btnInkCancel holds the Japanese word but is never read.
    EXPECT_EQ(jp.btnInkCancel, "Cancel");
    EXPECT_EQ(loadTable(0x0409).btnInkCancel, "Cancel");
    EXPECT_EQ(jp.ON_, "ON");
    // The invoice dialog speaks Japanese.
    EXPECT_EQ(jp.Inch, "インチ");
    EXPECT_EQ(jp.Group64_Name2, "カードの長さ：");
    EXPECT_EQ(jp.PaperLengthInvalid, "用紙の長さが無効です。もう一度検出してください！");
    EXPECT_EQ(jp.Group64_Name21, "");
    EXPECT_EQ(jp.BtnRead, "読み取り");
    EXPECT_EQ(loadTable(0x0804).BtnRead, "读取");
    EXPECT_FALSE(jp.PrinterNotFoundOnPort.contains("%s"));
    EXPECT_TRUE(loadTable(0x0C04).PrinterNotFoundOnPort.contains("%s"));
}

TEST(LanguageTable, MissingRowsAndMissingResourceGiveBuiltInTexts)
{
    TGlobalString t;
    t.Language = plCN;
    FillGlobalStrings(parseTexts("[Infos]\nHintTitle.CN=  标题  \nHintTitle.CN=second\nErrorTitle.EN=Oops\n"
                                 "OutOfIndex.CN=\"a\\r\\nb\"\nStarorcancel.CN=x\n"),
                      t);
    EXPECT_EQ(t.HintTitle, "标题");   // trimmed, first row wins
    EXPECT_EQ(t.ErrorTitle, "Error"); // only an English row: built-in
    EXPECT_EQ(t.OutOfIndex, "a\r\nb");
    EXPECT_EQ(t.StarorCancel, "x");
    EXPECT_EQ(t.PrinterNotFound,
              UnescapeLineBreaks(
                  "Don't find out a printer! \\r\\nPlease ensure to print cable correct connectivity and printer "
                  "have already been placed in an allied machine status."));

    TGlobalString none;
    tq::debug::DebugCapture debug;
    EXPECT_FALSE(LoadGlobalStrings("NOSUCHTABLE", 0x0804, none));
    EXPECT_EQ(none.Language, plCN);
    EXPECT_EQ(none.HintTitle, "Hint");
    EXPECT_EQ(none.PageInfo, "Printed\r\n \r\n page");
    EXPECT_TRUE(debug.contains("程序檢測到系統默認語言ID：0x804"));
}

TEST(LanguageTable, SystemLocaleDrivesTheProgramTable)
{
    qputenv("LC_ALL", "zh_HK.UTF-8");
    EXPECT_TRUE(LoadGlobalStrings("RESSTRING"));
    qunsetenv("LC_ALL");
    EXPECT_EQ(g_GlobalString.Language, plCHT);
    EXPECT_EQ(LanguageSuffix("."), ".CHT");
    EXPECT_EQ(g_GlobalString.HintTitle, "提示");
}

// The shipped file itself: its form, and a row for every key in every language except the
// rows that are known to be missing.
TEST(ShippedLanguageTable, FormAndCoverage)
{
    const QByteArray bytes = ProgramResource("RESSTRING");
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    EXPECT_EQ(bytes.size() % 2, 0);
    QString whole = QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    EXPECT_EQ(whole.count('\n'), whole.count("\r\n")) << "every line ends in CR LF";

    const QSet<QString> noJapanese = {"btnInkCancel", "ON_", "OFF"};
    QSet<QString> fieldNames;
    for (const TGlobalStringField& f : GlobalStringFields())
        fieldNames.insert(QString::fromLatin1(f.name).toLower());

    std::map<QString, QString> rows; // lower-case key -> text of its first row
    QStringList sections;
    QStringList duplicates;
    static const QRegularExpression keyForm(R"(^([A-Za-z0-9_]+)\.(CN|CHT|EN|JP)$)");
    for (const QString& raw : shippedLines()) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            sections << line;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        ASSERT_GT(eq, 0) << qPrintable(line);
        const QString key = line.left(eq).trimmed();
        const auto m = keyForm.match(key);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(key);
        EXPECT_TRUE(fieldNames.contains(m.captured(1).toLower()) || m.captured(1) == "temphint")
            << "not a text field: " << qPrintable(key);
        if (!rows.emplace(key.toLower(), line.mid(eq + 1).trimmed()).second)
            duplicates << key;
    }
    EXPECT_EQ(sections, QStringList{"[Infos]"});
    EXPECT_EQ(duplicates, QStringList{"btnInkCancel.EN"});

    for (const TGlobalStringField& f : GlobalStringFields()) {
        const QString name = QString::fromLatin1(f.name);
        for (const char* code : {"CN", "CHT", "EN", "JP"}) {
            const QString key = (name + '.' + code).toLower();
            const bool expected =
                name != "CanSelectMultiItem" && !(qstrcmp(code, "JP") == 0 && noJapanese.contains(name));
            const auto row = rows.find(key);
            EXPECT_EQ(row != rows.end(), expected) << qPrintable(key);
            if (row != rows.end() && name != "Group64_Name21") {
                EXPECT_FALSE(row->second.isEmpty()) << qPrintable(key);
            }
        }
    }
}

// Texts that go through the format routine keep their placeholders in every language.
TEST(ShippedLanguageTable, PlaceholdersMatchTheBuiltInTexts)
{
    static const QRegularExpression placeholder(R"(%[ds])");
    for (const TProgramLanguage language : {plCN, plCHT, plEN, plJP}) {
        TGlobalString t;
        t.Language = language;
        const QByteArray bytes = ProgramResource("RESSTRING");
        FillGlobalStrings(
            tq::profile::ProfileFile::parse(std::string_view(bytes.constData(), std::size_t(bytes.size()))), t);
        for (const TGlobalStringField& f : GlobalStringFields()) {
            if (language == plJP && qstrcmp(f.name, "PrinterNotFoundOnPort") == 0)
                continue; // the Japanese text names no port
            auto list = [](const QString& s) {
                QStringList out;
                for (auto it = placeholder.globalMatch(s); it.hasNext();)
                    out << it.next().captured();
                return out;
            };
            QString builtIn = QString::fromLatin1(f.builtIn);
            if (qstrcmp(f.name, "PrinterNotFoundOnPort") == 0)
                builtIn = "%s"; // the built-in text is older than the port name in the message
            EXPECT_EQ(list(t.*f.member), list(builtIn)) << f.name << " in " << qPrintable(LanguageCode(language));
        }
    }
}
