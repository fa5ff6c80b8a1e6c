// The printer's menu page against a virtual printer: the values the printer holds are on the
// page, a value set through the page's form reaches the printer's state, a form without the
// session token changes nothing, and with authentication on a wrong password is refused.
#include "AppProcess.h"

#include "support/TempDir.h"
#include "support/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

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
        eventually(
            [&] { return (page = curl({pageUrl()})).find("Values read from the printer at") != std::string::npos; });
        return page;
    }
    std::string sessionToken(const std::string& page)
    {
        std::smatch match;
        std::regex_search(page, match, std::regex("name=\"session\" value=\"([^\"]+)\""));
        return match.size() > 1 ? match[1].str() : std::string();
    }
    std::string stateFile() const { return m_printer.outFolder() + "/../state/printer.ini"; }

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
    const struct {
        const char* language;
        const char* title;
        const char* item;
    } rows[] = {{"zh-CN", "打印机菜单", "页长"},
                {"zh-TW", "印表機選單", "頁長"},
                {"ja", "プリンターメニュー", "ページ長"},
                {"de", "Printer menu", "Page length"}};
    for (const auto& row : rows) {
        const std::string page = curl({pageUrl()}, row.language);
        EXPECT_NE(page.find(row.title), std::string::npos) << row.language;
        EXPECT_NE(page.find(row.item), std::string::npos) << row.language;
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

} // namespace
} // namespace tq::printerapp::test
