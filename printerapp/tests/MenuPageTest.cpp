// The printer's menu page against a virtual printer: the values the printer holds are on the
// page, a value set through the page's form reaches the printer's state (a bit set's options by
// check boxes, a group's items together on the group's own page), a form without the session
// token changes nothing, with authentication on a wrong password is refused, and the menu the
// printer keeps is the one shown, kept for when the printer is away.
#include "AppProcess.h"

#include "support/TempDir.h"
#include "support/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <map>
#include <regex>

namespace tq::printerapp::test {
namespace {

namespace fs = std::filesystem;

class MenuPageTest : public ::testing::Test {
protected:
    ~MenuPageTest() override { ::unsetenv("TQ_VPRINTER_DIR"); }

    // curl with the arguments in a browser of that language; its output, headers first.
    std::string curl(std::vector<std::string> args, const std::string& language = "en")
    {
        args.insert(args.begin(), {"/usr/bin/curl", "-s", "-i", "-H", "Accept-Language: " + language});
        tq::test::runToEnd(args, m_temp.file("curl.out"));
        return textOf(m_temp.file("curl.out"));
    }
    std::string pageUrl(const std::string& page = "tq-menu") const
    {
        return "http://localhost:" + std::to_string(m_app->Port()) + "/Ostravel/" + page;
    }
    // The menu page once the printer's values are on it. Readiness, not a measurement: the
    // values are read by the application's own timer, shortly after it starts.
    std::string pageWithValues()
    {
        std::string page;
        tq::test::waitUntil(
            [&] { return (page = curl({pageUrl()})).find("Values read from the printer at") != std::string::npos; },
            kAppWait);
        return page;
    }
    std::string sessionToken(const std::string& page)
    {
        std::smatch match;
        std::regex_search(page, match, std::regex("name=\"session\" value=\"([^\"]+)\""));
        return match.size() > 1 ? match[1].str() : std::string();
    }
    std::string stateFile() const { return m_printer.outFolder() + "/../state/printer.ini"; }
    std::string printerValue(const std::string& id) const { return iniValue(stateFile(), "Values", id); }
    // The text of an element with that id on a page ("" when there is none).
    static std::string valueOf(const std::string& page, const std::string& id)
    {
        std::smatch match;
        std::regex_search(page, match, std::regex("id=\"" + id + "\">([^<]*)<"));
        return match.size() > 1 ? match[1].str() : std::string();
    }
    static bool checked(const std::string& page, int option)
    {
        return page.find("name=\"option-" + std::to_string(option) + "\" value=\"1\" checked") != std::string::npos;
    }

    tq::test::TempDir m_temp;
    std::string m_sockets = m_temp.file("vp");
    bool m_socketsNamed = ::setenv("TQ_VPRINTER_DIR", m_sockets.c_str(), 1) == 0;
    tq::test::VirtualPrinterProcess m_printer{m_sockets, "zt560"};
    std::unique_ptr<AppProcess> m_app = std::make_unique<AppProcess>(m_temp.path());
};

TEST_F(MenuPageTest, ShowsThePrintersValuesAndSetsThePageLength)
{
    ASSERT_TRUE(m_printer.running());
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    const std::string page = pageWithValues();
    // Page length, the menu's first item: 11 inches until set.
    EXPECT_NE(page.find("Page length"), std::string::npos);
    EXPECT_NE(page.find("id=\"tq-value-0\">11 inch"), std::string::npos) << page;
    const std::string token = sessionToken(page);
    ASSERT_FALSE(token.empty());

    // Choice 9 of 3 ... 22 inches is 12 inches.
    const std::string done = curl({"--data", "session=" + token + "&item=0&choice=9", pageUrl()});
    EXPECT_NE(done.find("The printer took the new value."), std::string::npos) << done;
    EXPECT_NE(done.find("id=\"tq-value-0\">12 inch"), std::string::npos);
    EXPECT_EQ(iniValue(stateFile(), "Values", "41"), "0C");
}

TEST_F(MenuPageTest, ABitSetIsSetByItsCheckBoxes)
{
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    const std::string page = pageWithValues();
    // Power-on options, item 7: the printer starts with options 2 and 5 on (bits 22 and 19).
    EXPECT_EQ(valueOf(page, "tq-value-7"), "2, 5");
    EXPECT_TRUE(checked(page, 1) && checked(page, 4) && !checked(page, 0)) << page;
    const std::string token = sessionToken(page);
    const struct {
        const char* options; // the ticked boxes the form sends
        const char* printer; // what the printer then holds
        const char* shown;
        std::vector<int> ticked;
    } rows[] = {{"&option-0=1&option-2=1", "A0 00 00", "1, 3", {0, 2}},
                {"&option-5=1", "04 00 00", "6", {5}},
                {"", "00 00 00", "NO", {}}};
    for (const auto& row : rows) {
        const std::string done = curl({"--data", "session=" + token + "&item=7" + row.options, pageUrl()});
        EXPECT_NE(done.find("The printer took the new value."), std::string::npos) << row.options << "\n" << done;
        EXPECT_EQ(printerValue("27"), row.printer) << row.options;
        EXPECT_EQ(valueOf(done, "tq-value-7"), row.shown) << row.options;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(checked(done, k), std::count(row.ticked.begin(), row.ticked.end(), k) == 1) << row.options << k;
    }
    // An option the item does not have sets nothing.
    curl({"--data", "session=" + token + "&item=7&option-6=1", pageUrl()});
    EXPECT_EQ(printerValue("27"), "00 00 00");
}

TEST_F(MenuPageTest, AGroupHasAPageThatSetsItsItemsTogether)
{
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    const std::string menu = pageWithValues();
    // Paper type opens the paper group: its row links the group's page.
    EXPECT_NE(menu.find("href=\"/Ostravel/tq-group-64\""), std::string::npos) << menu;
    std::string group;
    tq::test::waitUntil([&] { return !valueOf(group = curl({pageUrl("tq-group-64")}), "tq-value-1").empty(); },
                        kAppWait);
    EXPECT_EQ(valueOf(group, "tq-group-caption"), "Paper type: Continuous paper");
    EXPECT_EQ(valueOf(group, "tq-value-0").substr(0, 10), "24/60 inch");
    EXPECT_EQ(valueOf(group, "tq-value-1"), "Stop at once");
    const std::string token = sessionToken(group);

    // Tear-off position choice 3 is 6/60 inch, printing after paper out choice 2 the page end.
    std::string done = curl({"--data", "session=" + token + "&choice-0=3&choice-1=2", pageUrl("tq-group-64")});
    EXPECT_NE(done.find("The printer took the new value."), std::string::npos) << done;
    EXPECT_EQ(printerValue("33"), "06");
    EXPECT_EQ(printerValue("34"), "02");
    EXPECT_EQ(valueOf(done, "tq-value-1"), "Print to the page end");
    // An item left unchosen is not sent.
    done = curl({"--data", "session=" + token + "&choice-0=5&choice-1=", pageUrl("tq-group-64")});
    EXPECT_NE(done.find("The printer took the new value."), std::string::npos) << done;
    EXPECT_EQ(printerValue("33"), "0A");
    EXPECT_EQ(printerValue("34"), "02");
    // A group this printer's menu leaves empty says so.
    EXPECT_NE(curl({pageUrl("tq-group-1")}).find("This group has no items on this printer."), std::string::npos);
}

TEST_F(MenuPageTest, ThePrintersOwnMenuIsShownAndKept)
{
    // An application of its own: the one before has kept the other printer's menu.
    m_app.reset();
    const std::string folder = m_temp.file("own");
    const std::string serial = "OWNMENU1";
    const std::vector<std::string> options{"-o", "device-uri=tqusb://Ostravel/ZT-560?serial=" + serial, "-o",
                                           "driver=ostravel-zt-560"};
    {
        tq::test::VirtualPrinterProcess own(m_sockets, "own",
                                            {"--settings",
                                             tq::test::sourceFolder() + "/printerapp/tests/data/printer-own-menu.dat",
                                             "--serial", serial});
        ASSERT_TRUE(own.running());
        m_app = std::make_unique<AppProcess>(folder, options);
        ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
        std::string page;
        EXPECT_TRUE(
            tq::test::waitUntil([&] { return valueOf(page = curl({pageUrl()}), "tq-value-1") == "Dark"; }, kAppWait))
            << page;
        EXPECT_NE(page.find("Form length from the printer"), std::string::npos);
        EXPECT_EQ(page.find("Power-on options"), std::string::npos);
        EXPECT_NE(textOf(m_app->Folder() + "/menu-1-ZT-560.dat").find("Form length from the printer"),
                  std::string::npos);
        m_app.reset();
    }
    // The printer is away: its menu is the one it gave, not the model's shipped one.
    m_app = std::make_unique<AppProcess>(folder, options);
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    const std::string page = curl({pageUrl()});
    EXPECT_NE(page.find("Form length from the printer"), std::string::npos) << page;
    EXPECT_EQ(page.find("Power-on options"), std::string::npos);
}

TEST_F(MenuPageTest, AFormWithoutTheSessionTokenChangesNothing)
{
    ASSERT_GT(m_app->Port(), 0);
    pageWithValues();
    const std::string before = iniValue(stateFile(), "Values", "41");
    const std::string reply = curl({"--data", "session=forged&item=0&choice=9", pageUrl()});
    EXPECT_NE(reply.find("Invalid form submission."), std::string::npos) << reply;
    EXPECT_EQ(iniValue(stateFile(), "Values", "41"), before);
}

TEST_F(MenuPageTest, TheAdvancedPageWarnsFirst)
{
    ASSERT_GT(m_app->Port(), 0);
    const std::string warning = curl({pageUrl("tq-advanced")});
    EXPECT_NE(warning.find("for service technicians"), std::string::npos);
    EXPECT_EQ(warning.find("Read page counter"), std::string::npos);
    const std::string shown = curl({pageUrl("tq-advanced") + "?shown=1"});
    EXPECT_NE(shown.find("Read page counter"), std::string::npos);
}

TEST_F(MenuPageTest, TheBrowsersLanguageChoosesTheTexts)
{
    ASSERT_GT(m_app->Port(), 0);
    // Each text after its page's header: the menu's column, the maintenance page's task button
    // and the block of its tasks, which the page refreshes from a resource of its own.
    const struct {
        const char* language;
        const char* title;
        const char* item;
        const char* column;
        const char* runButton;
        const char* noTasks;
    } rows[] = {
        {"zh-CN", "打印机菜单", "页长", "当前值", "value=\"执行\"", "没有正在运行或等待的任务。"},
        {"zh-TW", "印表機選單", "頁長", "目前值", "value=\"執行\"", "沒有正在執行或等待的工作。"},
        {"ja", "プリンターメニュー", "ページ長", "現在の値", "value=\"実行\"",
         "実行中または待機中のタスクはありません。"},
        {"de", "Printer menu", "Page length", "Current value", "value=\"Run\"", "No task is running or waiting."}};
    for (const auto& row : rows) {
        const std::string page = curl({pageUrl()}, row.language);
        EXPECT_NE(page.find(row.title), std::string::npos) << row.language;
        EXPECT_NE(page.find(row.item), std::string::npos) << row.language;
        EXPECT_NE(page.find(row.column), std::string::npos) << row.language;
        const std::string maintenance = curl({pageUrl("tq-maintenance")}, row.language);
        EXPECT_NE(maintenance.find(row.runButton), std::string::npos) << row.language;
        EXPECT_NE(maintenance.find(row.noTasks), std::string::npos) << row.language;
        EXPECT_NE(curl({pageUrl("tq-tasks")}, row.language).find(row.noTasks), std::string::npos) << row.language;
    }
}

TEST_F(MenuPageTest, WithAuthenticationAWrongPasswordIsRefused)
{
    m_app.reset();
    m_app = std::make_unique<AppProcess>(m_temp.path(), std::vector<std::string>{"-o", "auth-service=login"});
    ASSERT_GT(m_app->Port(), 0);
    const std::string page = pageWithValues();
    const std::string token = sessionToken(page);
    const std::string before = iniValue(stateFile(), "Values", "41");
    for (const char* login : {"root:wrong-password", "nobody:"}) {
        const std::string reply = curl({"-u", login, "--data", "session=" + token + "&item=0&choice=9", pageUrl()});
        EXPECT_EQ(reply.rfind("HTTP/1.1 401", 0), 0u) << login << "\n" << reply.substr(0, 200);
    }
    EXPECT_EQ(iniValue(stateFile(), "Values", "41"), before);
}

TEST_F(MenuPageTest, InvoicePaperTypesHaveAPageOfTheirParameters)
{
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    const std::string token = sessionToken(pageWithValues());
    // Paper type, item 6: choice 3 is the cut-sheet invoice, 4 the booklet (with its height).
    const struct {
        int paperType;
        const char* form;
        std::map<std::string, std::string> printer; // read id -> what the printer then holds
        const char* banner;
        const char* shownTop;
        const char* shownBooklet = ""; // read back in whole millimetres
    } rows[] = {
        {3,
         "&top=17&left=3&copy=2",
         {{"4B", "02 80"}, {"0A", "03"}, {"0F", "01"}, {"4D", ""}},
         "The printer took the new value.",
         "-2/60 inch (-0.85mm)"},
        // 203 mm is 479.5/60 inch; copy mode entry 0 is automatic (7).
        {4,
         "&top=30&booklet=203&left=0&copy=0",
         {{"4B", "0B 00"}, {"0A", "00"}, {"0F", "07"}, {"4D", "E0 01"}},
         "The printer took the new value.",
         "11/60 inch (4.66mm)",
         "203.0 mm"},
        // A chosen entry left as it was is not sent; 1 mm or less of booklet is not sent either.
        {4,
         "&top=&booklet=0.5&left=5&copy=",
         {{"4B", "0B 00"}, {"0A", "05"}, {"0F", "07"}, {"4D", "E0 01"}},
         "The printer took the new value.",
         "11/60 inch (4.66mm)",
         "203.0 mm"},
        // A booklet height that is no number sends nothing.
        {4,
         "&top=0&booklet=12a&left=1&copy=1",
         {{"4B", "0B 00"}, {"0A", "05"}, {"0F", "07"}, {"4D", "E0 01"}},
         "The paper length is invalid",
         "11/60 inch (4.66mm)",
         "203.0 mm"},
        // No entry of the lists.
        {3, "&top=90&left=0", {{"4B", "0B 00"}, {"0A", "05"}}, "Invalid form submission.", "11/60 inch (4.66mm)"},
    };
    for (const auto& row : rows) {
        const std::string type = std::to_string(row.paperType);
        const std::string menu = curl({"--data", "session=" + token + "&item=6&choice=" + type, pageUrl()});
        // The type's row links its parameters, not the paper group.
        EXPECT_NE(menu.find("href=\"/Ostravel/tq-paper-type\""), std::string::npos) << type << menu;
        std::string page;
        tq::test::waitUntil([&] { return !valueOf(page = curl({pageUrl("tq-paper-type")}), "tq-value-top").empty(); },
                            kAppWait);
        EXPECT_EQ(page.find("name=\"booklet\"") != std::string::npos, row.paperType == 4) << type;
        const std::string done = curl({"--data", "session=" + token + row.form, pageUrl("tq-paper-type")});
        EXPECT_NE(done.find(row.banner), std::string::npos) << row.form << "\n" << done;
        for (const auto& [id, value] : row.printer)
            EXPECT_EQ(printerValue(id), value) << row.form << " " << id;
        // The values read back after the set.
        EXPECT_EQ(valueOf(done, "tq-value-top"), row.shownTop) << row.form;
        EXPECT_EQ(valueOf(done, "tq-value-booklet"), row.shownBooklet) << row.form;
    }
    // Another paper type opens the paper group again.
    const std::string menu = curl({"--data", "session=" + token + "&item=6&choice=2", pageUrl()});
    EXPECT_NE(menu.find("href=\"/Ostravel/tq-group-64\""), std::string::npos) << menu;
}
} // namespace
} // namespace tq::printerapp::test
