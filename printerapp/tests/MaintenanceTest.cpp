// The printer's maintenance tasks as jobs, its ink as the printer's supply, and a printer that
// went away: its attributes still answer and its job can be cancelled.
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

std::string dataFile(const std::string& name)
{
    return tq::test::sourceFolder() + "/printerapp/tests/data/" + name;
}

class MaintenanceTest : public ::testing::Test {
protected:
    ~MaintenanceTest() override { ::unsetenv("TQ_VPRINTER_DIR"); }

    std::string curl(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"/usr/bin/curl", "-s", "-H", "Accept-Language: en"});
        tq::test::runToEnd(args, m_temp.file("curl.out"));
        return textOf(m_temp.file("curl.out"));
    }
    std::string pageUrl(const std::string& page) const
    {
        return "http://localhost:" + std::to_string(m_app.Port()) + "/Ostravel/" + page;
    }
    // The ink level the maintenance page shows, -1 while unknown.
    int inkOnPage()
    {
        std::smatch match;
        const std::string page = curl({pageUrl("tq-maintenance")});
        return std::regex_search(page, match, std::regex("id=\"tq-ink\">([0-9]+)%")) ? std::stoi(match[1]) : -1;
    }
    std::string stateFile() const { return m_printer.outFolder() + "/../state/printer.ini"; }

    tq::test::TempDir m_temp;
    std::string m_sockets = m_temp.file("vp");
    bool m_socketsNamed = ::setenv("TQ_VPRINTER_DIR", m_sockets.c_str(), 1) == 0;
    tq::test::VirtualPrinterProcess m_printer{m_sockets, "zt560"};
    AppProcess m_app{m_temp.path()};
};

TEST_F(MaintenanceTest, AHeadCleaningIsAJobAndTheInkFalls)
{
    ASSERT_GT(m_app.Port(), 0) << "see " << m_app.logFile();
    int before = -1;
    ASSERT_TRUE(eventually([&] { return (before = inkOnPage()) >= 0; }));
    std::smatch match;
    const std::string page = curl({pageUrl("tq-maintenance")});
    ASSERT_TRUE(std::regex_search(page, match, std::regex("name=\"session\" value=\"([^\"]+)\"")));
    // Head cleaning is the first maintenance item.
    const std::string queued = curl({"--data", "session=" + match[1].str() + "&item=0", pageUrl("tq-maintenance")});
    EXPECT_NE(queued.find("The task was queued as a job"), std::string::npos) << queued;
    // The printer's own state, then the page and the printer's supply.
    EXPECT_TRUE(eventually([&] { return iniValue(stateFile(), "Ink", "Level") == std::to_string(before - 1); }));
    EXPECT_TRUE(eventually([&] { return inkOnPage() == before - 1; }));
    ASSERT_EQ(m_app.IppTool(dataFile("printer-state.test"), {"-v"}, m_temp.file("ipptool.out")), 0);
    EXPECT_NE(textOf(m_temp.file("ipptool.out")).find("marker-levels (integer) = " + std::to_string(before - 1)),
              std::string::npos)
        << textOf(m_temp.file("ipptool.out"));
}

TEST_F(MaintenanceTest, AnUnpluggedPrinterStillAnswersAndItsJobCanBeCancelled)
{
    ASSERT_GT(m_app.Port(), 0);
    m_printer.stop();
    ASSERT_EQ(m_app.IppTool(dataFile("printer-state.test"), {"-v"}, m_temp.file("state.out")), 0)
        << textOf(m_temp.file("state.out"));
    const std::string png = tq::test::sourceFolder() + "/printerapp/tests/data/dot.png";
    EXPECT_EQ(m_app.IppTool(dataFile("print-then-cancel.test"), {"-f", png}, m_temp.file("cancel.out")), 0)
        << textOf(m_temp.file("cancel.out"));
}

} // namespace
} // namespace tq::printerapp::test
