// The pages' texts: the language a browser asks for, and the .strings data.
#include "PageTexts.h"

#include <gtest/gtest.h>

namespace tq::printerapp {
namespace {

TEST(PageTexts, TheBrowsersFirstLanguageThePagesSpeak)
{
    // A language the pages lack is passed over for the next one in the header: de gives way to ja.
    // Hong Kong and Hant tags take the zh-TW texts, and a header with no match gets English.
    const struct {
        const char* header;
        const char* language;
    } rows[] = {
        {"zh-CN,zh;q=0.9,en;q=0.8", "zh"},
        {"zh-TW", "zh-TW"},
        {"zh-HK,en", "zh-TW"},
        {"zh-Hant-TW", "zh-TW"},
        {"ZH", "zh"},
        {"ja-JP,ja;q=0.9", "ja"},
        {"de-DE,de;q=0.9,ja;q=0.5", "ja"},
        {"de, fr", "en"},
        {"en-GB", "en"},
        {"", "en"},
    };
    for (const auto& row : rows)
        EXPECT_STREQ(PageTexts::LanguageOf(row.header), row.language) << row.header;
    EXPECT_STREQ(PageTexts::LanguageOf(nullptr), "en");
}

TEST(PageTexts, StringsPairsWithEscapes)
{
    // Behind the C++ escapes the second key reads say \"hi\" and its value \\x. The two malformed
    // lines are dropped without spoiling the pairs before them.
    const auto pairs = parseStrings("\"a\" = \"b\";\n  \"say \\\"hi\\\"\"=\"\\\\x\";\nnot a pair\n\"open\" = ;\n");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs.at("a"), "b");
    EXPECT_EQ(pairs.at("say \"hi\""), "\\x");
}

TEST(PageTexts, EveryLanguageHasThePagesTexts)
{
    const PageTexts texts;
    const struct {
        const char* language;
        const char* menu;
    } rows[] = {{"en", "Printer menu"}, {"zh", "打印机菜单"}, {"zh-TW", "印表機選單"}, {"ja", "プリンターメニュー"}};
    for (const auto& row : rows)
        EXPECT_STREQ(texts.Text(row.language, "Printer menu"), row.menu);
    // A missing key is returned as its own text, so a page shows readable English rather than
    // nothing.
    EXPECT_STREQ(texts.Text("ja", "no such key"), "no such key");
    EXPECT_STREQ(texts.Text("de", "Printer menu"), "Printer menu");
}

} // namespace
} // namespace tq::printerapp
