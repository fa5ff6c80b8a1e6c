/*
 * Pins down how the rule text of a setting item becomes parallel lists of values and titles, and
 * how a stored value is turned back into display text. SplitRuleText is checked directly; the
 * fixture's parse runs ParseItemRule and checks that the count and both lists agree before a test
 * looks at the contents. Failures show up in two ways, as message boxes caught by a recorder or as
 * tq::EConvertError. The default locale is shared state: titles and factors depend on it, so the
 * fixture sets it around each test.
 */
#include "link/InstructionText.h"
#include "menu/SettingRules.h"
#include "ui/MessageBoxService.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace tq::menu;

namespace {

// Returns the item unparsed, so tests that expect ParseItemRule to throw can call it themselves.
// The title matters because the error boxes quote it.
TSettingItem ruleItem(const char* type, const QString& rule, quint32 bytes = 1)
{
    TSettingItem item;
    item.Title = QStringLiteral("Print density");
    item.RuleType = QString::fromLatin1(type);
    item.RuleString = rule;
    item.nParameterByte = bytes;
    return item;
}

class RuleTest : public ::testing::Test {
protected:
    // The C locale gives the decimal point that titles such as "0.50mm" rely on. TearDown puts the
    // system locale back, so the German locale set by one test does not reach the next.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TSettingItem parse(const char* type, const QString& rule, quint32 bytes = 1)
    {
        TSettingItem item = ruleItem(type, rule, bytes);
        ParseItemRule(item);
        EXPECT_EQ(item.nRuleValueCount, quint32(item.RuleValues.RuleValue.size()));
        EXPECT_EQ(item.RuleValues.RuleValue.size(), item.RuleValues.RuleTitle.size());
        return item;
    }

    tq::ui::RecordingMessageBoxService m_boxes;
    // Must stay declared after m_boxes: members are destroyed in reverse order, so the scope ends
    // before the recorder it points to.
    tq::ui::ScopedMessageBoxService m_scope{&m_boxes};
};

} // namespace

TEST(RuleSplitting, EntriesOnTable)
{
    // "\\r" is a backslash and the letter r in the rule text, not a carriage return. Runs of it
    // collapse and a final one adds nothing, while each comma counts, so "a,,b" and "a," yield
    // empty entries. Split entries carry blanks as ^ and tabs as a backquote; quotes protect
    // commas, and a doubled quote stands for one.
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("0=Off\\r1=On"), {"0=Off", "1=On"}},
        {QStringLiteral("0=Off,1=On"), {"0=Off", "1=On"}},
        {QStringLiteral("  \\r 0=Off \\r\\r\\r 1=On\\r"),
         {"0=Off^", "^1=On"}}, // blanks stay until an entry is unescaped
        {QStringLiteral("a,,b"), {"a", "", "b"}},
        {QStringLiteral("a,"), {"a", ""}},
        {QStringLiteral("0=Fast mode,1=Tab\there"), {"0=Fast^mode", "1=Tab`here"}},
        {QStringLiteral("0=A,\"1=Off, always\",2=B"), {"0=A", "1=Off,^always", "2=B"}},
        {QStringLiteral("\"1=Say \"\"hi\"\"\""), {"1=Say^\"hi\""}},
        {QStringLiteral("\"1=open quote"), {"1=open^quote"}},
        {QString(), {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SplitRuleText(text), expected) << text.toStdString();
}

TEST_F(RuleTest, EnumeratedRules)
{
    struct Case {
        const char* type;
        QString rule;
        QList<qint32> values;
        QStringList titles;
    };
    // The type matches in either case, $ marks a hexadecimal value ($1F is 31), and only the first
    // = divides value from title, so "5=a=b" gives "a=b". An empty rule or an unknown type gives
    // empty lists without a box.
    const Case cases[] = {
        {"ENUM", QStringLiteral("0=Off\\r1=On"), {0, 1}, {"Off", "On"}},
        {"enum", QStringLiteral("0=Off,1=On"), {0, 1}, {"Off", "On"}},
        {"ENUM", QStringLiteral(" 1 = Fast mode "), {1}, {"Fast mode"}},
        {"ENUM", QStringLiteral("$1F=Hex,-2=Minus two"), {31, -2}, {"Hex", "Minus two"}},
        {"ENUM", QStringLiteral("0=Tab^and`tab,\"1=1, 2 or 3\""), {0, 1}, {"Tab and\ttab", "1, 2 or 3"}},
        {"ENUM", QStringLiteral("5=a=b"), {5}, {"a=b"}},
        {"ENUM", QString(), {}, {}},
        {"LIST", QStringLiteral("0=Off,1=On"), {}, {}},
        {"", QStringLiteral("0=Off,1=On"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        const TSettingItem item = parse(c.type, c.rule);
        EXPECT_EQ(item.RuleValues.RuleValue, c.values);
        EXPECT_EQ(item.RuleValues.RuleTitle, c.titles);
    }
    // Boxes pile up over the whole loop, so this one check covers every case.
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(RuleTest, EnumeratedEntryWithoutNumberShowsBoxAndGoesOn)
{
    const TSettingItem item = parse("ENUM", QStringLiteral("0=Off,x=Odd,2=On,NoEquals"));
    // A bad entry keeps its place with value 0, which keeps values and titles aligned. The number
    // in the box is the zero-based entry index: x=Odd is 1, NoEquals is 3.
    EXPECT_EQ(item.RuleValues.RuleValue, (QList<qint32>{0, 0, 2, 0}));
    EXPECT_EQ(item.RuleValues.RuleTitle, (QStringList{"Off", "Odd", "On", ""}));
    ASSERT_EQ(m_boxes.boxes().size(), 2u);
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("while parseing Enum rule\"Print density\"(1)Exception !"));
    EXPECT_EQ(m_boxes.boxes()[0].caption, QStringLiteral("Rule parse error"));
    EXPECT_EQ(m_boxes.boxes()[0].icon, tq::ui::MsgIcon::Error);
    EXPECT_EQ(m_boxes.boxes()[1].text, QStringLiteral("while parseing Enum rule\"Print density\"(3)Exception !"));
}

TEST_F(RuleTest, SerialRules)
{
    struct Case {
        QString rule;
        QList<qint32> values;
        QStringList titles;
    };
    // Keys may come in any order and case. Each title shows value plus DisplayAdd, then Title, but
    // the millimetres come from the bare value: 2 with DisplayAdd 1 and factor 0.25 reads "3 mm"
    // and 0.50mm. A negative step from 10 down to 0 still lists 0, 5, 10. The millimetre part is
    // left out when the factor is absent, 0, not a number or as small as 0.0005.
    const Case cases[] = {
        {QStringLiteral("Min=0,Max=4,Step=2,DisplayAdd=1,mmMultiply=0.25,Title=^mm"),
         {0, 2, 4},
         {"1 mm\t ( 0.00mm )", "3 mm\t ( 0.50mm )", "5 mm\t ( 1.00mm )"}},
        {QStringLiteral("Min=10,Max=0,Step=-5,DisplayAdd=0"), {0, 5, 10}, {"0", "5", "10"}},
        {QStringLiteral("Min=0,Max=9,Step=4,DisplayAdd=0,mmMultiply=0"), {0, 4, 8}, {"0", "4", "8"}},
        {QStringLiteral("Title=/60^inch\\rstep=1\\rDISPLAYADD=0\\rmax=1\\rmin=-1\\rmmMultiply=-0.5"),
         {-1, 0, 1},
         {"-1/60 inch\t ( 0.50mm )", "0/60 inch\t ( 0.00mm )", "1/60 inch\t ( -0.50mm )"}},
        {QStringLiteral("Min=3,Max=3,Step=7,DisplayAdd=-3,mmMultiply=abc,Title=^s"), {3}, {"0 s"}},
        {QStringLiteral("Min=0,Max=1,Step=1,DisplayAdd=0,mmMultiply=0.0005"), {0, 1}, {"0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        const TSettingItem item = parse("Serial", c.rule);
        EXPECT_EQ(item.RuleValues.RuleValue, c.values);
        EXPECT_EQ(item.RuleValues.RuleTitle, c.titles);
    }
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(RuleTest, SerialTitleUsesUserDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TSettingItem item =
        parse("SERIAL", QStringLiteral("Min=1000,Max=1000,Step=1,DisplayAdd=0,mmMultiply=0,25,Title=^x"));
    // "0,25" splits at its comma: the entry "25" is ignored and mmMultiply reads "0".
    EXPECT_EQ(item.RuleValues.RuleTitle, QStringList{"1000 x"});
    // Quoting the whole entry keeps its comma, so the factor is read as 0.25 under the German
    // locale and 1000 gives 250,00. The leading 1000 gets no group separator.
    const TSettingItem quoted =
        parse("SERIAL", QStringLiteral("Min=1000,Max=1000,Step=1,DisplayAdd=0,\"mmMultiply=0,25\",Title=^x"));
    EXPECT_EQ(quoted.RuleValues.RuleTitle, QStringList{"1000 x\t ( 250,00mm )"});
}

TEST_F(RuleTest, SerialFailures)
{
    // Step 0 would never end: no values, one box.
    TSettingItem item = parse("SERIAL", QStringLiteral("Min=0,Max=4,Step=0,DisplayAdd=0"));
    EXPECT_EQ(item.nRuleValueCount, 0u);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].caption, QStringLiteral("Rule parse error"));
    // Cleared so that the next count sees only the boxes of the next rule.
    m_boxes.clear();

    // Fewer than four entries: the box, then the missing bound ends the loading.
    item = ruleItem("SERIAL", QStringLiteral("Min=0,Max=4,Step=1"));
    EXPECT_THROW(ParseItemRule(item), tq::EConvertError);
    ASSERT_EQ(m_boxes.boxes().size(), 1u);
    EXPECT_EQ(m_boxes.boxes()[0].text, QStringLiteral("while parseing Serial rule\"Print density\"Exception !\r\n"
                                                      "May be leak to write a key word"));
    m_boxes.clear();

    // Each rule has four entries, so the box for too few entries stays away and only the exception
    // reports the failure: a bound that is no number, a missing Min, an empty DisplayAdd, and a
    // Max beyond 32 bits.
    for (const char* rule : {"Min=a,Max=4,Step=1,DisplayAdd=0", "Max=4,Step=1,DisplayAdd=0,Title=x",
                             "Min=0,Max=4,Step=1,DisplayAdd=", "Min=0,Max=99999999999,Step=1,DisplayAdd=0"}) {
        item = ruleItem("SERIAL", QString::fromLatin1(rule));
        EXPECT_THROW(ParseItemRule(item), tq::EConvertError) << rule;
    }
    EXPECT_TRUE(m_boxes.boxes().empty());
}

TEST_F(RuleTest, WideSerialRangeIsCapped)
{
    // Uncapped, this range would hold 4294967296 values. The list is cut at its upper end, so it
    // still begins at Min.
    const TSettingItem item = parse("SERIAL", QStringLiteral("Min=-2147483648,Max=2147483647,Step=1,DisplayAdd=0"));
    EXPECT_EQ(item.nRuleValueCount, quint32(kMaxRuleValues));
    EXPECT_EQ(item.RuleValues.RuleValue.front(), std::numeric_limits<qint32>::min());
    // The top of the 32-bit range ends the series without wrapping.
    const TSettingItem top = parse("SERIAL", QStringLiteral("Min=2147483640,Max=2147483647,Step=5,DisplayAdd=10"));
    // After 2147483645 the next step would be 2147483650, past Max. The titles do go beyond 32
    // bits, because DisplayAdd is added in a wider type.
    EXPECT_EQ(top.RuleValues.RuleValue, (QList<qint32>{2147483640, 2147483645}));
    EXPECT_EQ(top.RuleValues.RuleTitle, (QStringList{"2147483650", "2147483655"}));
}

TEST_F(RuleTest, ReparsingReplacesOldValues)
{
    // The second parse has a type that yields no values, so the old ones must be cleared even when
    // nothing replaces them.
    TSettingItem item = parse("ENUM", QStringLiteral("0=Off,1=On"));
    item.RuleType = QStringLiteral("NONE");
    ParseItemRule(item);
    EXPECT_EQ(item.nRuleValueCount, 0u);
    EXPECT_TRUE(item.RuleValues.RuleValue.isEmpty());
}

TEST_F(RuleTest, TitleFromValueByParameterBytes)
{
    const QString no = QStringLiteral("NO");
    // With one or two parameter bytes the value is looked up in the list, and a value not found
    // gives an empty string rather than the fallback text.
    const TSettingItem one = parse("ENUM", QStringLiteral("0=Off,1=On,1=Also on,-5=Minus"), 1);
    EXPECT_EQ(TitleFromValue(one, 0, no), QStringLiteral("Off"));
    EXPECT_EQ(TitleFromValue(one, 1, no), QStringLiteral("Also on")); // the last match wins
    EXPECT_EQ(TitleFromValue(one, -5, no), QStringLiteral("Minus"));
    EXPECT_EQ(TitleFromValue(one, 7, no), QString());

    const TSettingItem two = parse("SERIAL", QStringLiteral("Min=0,Max=300,Step=100,DisplayAdd=0,Title=^ms"), 2);
    EXPECT_EQ(TitleFromValue(two, 300, no), QStringLiteral("300 ms"));

    // A copy of the parsed item, so only the byte count differs: value 0 has a title in the list,
    // yet four bytes give none.
    TSettingItem other = one;
    other.nParameterByte = 4;
    EXPECT_EQ(TitleFromValue(other, 0, no), QString());

    // Three bytes are read as a bit set with option 1 at bit 23 and option n at bit 24 - n. The
    // result lists option numbers, not titles: bits 23 and 21 give "1, 3". The fallback text
    // appears when no bit of an existing option is set.
    const TSettingItem bits = parse("ENUM", QStringLiteral("1=Auto load,2=Paper out,3=Tear off,4=Beep"), 3);
    const std::pair<qint32, const char*> cases[] = {
        {(1 << 23) | (1 << 21), "1, 3"},
        {1 << 23, "1"},
        {(1 << 23) | (1 << 22) | (1 << 21) | (1 << 20), "1, 2, 3, 4"},
        {(1 << 20) | 1, "4"}, // bit 0 is option 24, beyond the item's four options
        {0, "NO"},
        {1 << 19, "NO"}, // only bits beyond the options
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(TitleFromValue(bits, value, no), QString::fromUtf8(text)) << value;

    // More than 24 rule values: only 24 bits exist.
    const TSettingItem many = parse("SERIAL", QStringLiteral("Min=1,Max=30,Step=1,DisplayAdd=0"), 3);
    ASSERT_EQ(many.nRuleValueCount, 30u);
    // 0x800001 sets bits 23 and 0, the first and last options that fit. The next value sets only
    // bits above 23, which count for nothing.
    EXPECT_EQ(TitleFromValue(many, 0x800001, no), QStringLiteral("1, 24"));
    EXPECT_EQ(TitleFromValue(many, qint32(0xFF000000u), no), QStringLiteral("NO"));
}
