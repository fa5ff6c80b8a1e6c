// The printer's maintenance tasks as jobs, its ink and page count as the printer's supply and
// counter, the alignment and drying time set with read-back, head and ink-box changes, the
// block of tasks that run or wait, and a printer that went away: its attributes still answer
// and its job can be cancelled.
#include "AppProcess.h"

#include "support/TempDir.h"
#include "support/VirtualPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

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

    // Posts a form of the maintenance page with its session token; the page it answers.
    std::string post(const std::string& fields)
    {
        std::smatch match;
        const std::string page = curl({pageUrl("tq-maintenance")});
        if (!std::regex_search(page, match, std::regex("name=\"session\" value=\"([^\"]+)\"")))
            return "no session token on the page:\n" + page;
        return curl({"--data", "session=" + match[1].str() + "&" + fields, pageUrl("tq-maintenance")});
    }
    // The maintenance page once the printer's values are on it.
    std::string pageWithValues()
    {
        std::string page;
        tq::test::waitUntil(
            [&] {
                return (page = curl({pageUrl("tq-maintenance")})).find("Values read from the printer at") !=
                       std::string::npos;
            },
            kAppWait);
        return page;
    }
    std::string state(const std::string& section, const std::string& key)
    {
        return iniValue(stateFile(), section, key);
    }
    // The virtual printer of a test: a model of its own, a slower clock, pages it printed before.
    std::vector<std::string> printerOptions()
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        if (test.find("DryingTime") != std::string::npos || test.find("ZT408") != std::string::npos)
            return {"--model", "ZT-408", "--settings", tq::test::modelFile("ZT-408_Settings.Dat")};
        if (test.find("Tasks") != std::string::npos)
            return {"--tenth-ms", "10"};
        if (test.find("PageCount") != std::string::npos) {
            fs::create_directories(m_sockets + "/zt560.d/state");
            std::ofstream(m_sockets + "/zt560.d/state/printer.ini") << "[Counter]\nPages=1286\n";
        }
        return {};
    }

    // curl in a browser of that language.
    std::string curl(std::vector<std::string> args, const std::string& language = "en")
    {
        args.insert(args.begin(), {"/usr/bin/curl", "-s", "-H", "Accept-Language: " + language});
        tq::test::runToEnd(args, m_temp.file("curl.out"));
        return textOf(m_temp.file("curl.out"));
    }
    std::string pageUrl(const std::string& page) const
    {
        return "http://localhost:" + std::to_string(m_app->Port()) + "/Ostravel/" + page;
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
    tq::test::VirtualPrinterProcess m_printer{m_sockets, "zt560", printerOptions()};
    std::unique_ptr<AppProcess> m_app = std::make_unique<AppProcess>(m_temp.path());
};

TEST_F(MaintenanceTest, AHeadCleaningIsAJobAndTheInkFalls)
{
    ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
    int before = -1;
    ASSERT_TRUE(tq::test::waitUntil([&] { return (before = inkOnPage()) >= 0; }, kAppWait));
    std::smatch match;
    const std::string page = curl({pageUrl("tq-maintenance")});
    ASSERT_TRUE(std::regex_search(page, match, std::regex("name=\"session\" value=\"([^\"]+)\"")));
    // Head cleaning is the first maintenance item.
    const std::string queued = curl({"--data", "session=" + match[1].str() + "&item=0", pageUrl("tq-maintenance")});
    EXPECT_NE(queued.find("The task was queued as a job"), std::string::npos) << queued;
    // The printer's own state, then the page and the printer's supply.
    EXPECT_TRUE(tq::test::waitUntil([&] { return iniValue(stateFile(), "Ink", "Level") == std::to_string(before - 1); },
                                    kAppWait));
    EXPECT_TRUE(tq::test::waitUntil([&] { return inkOnPage() == before - 1; }, kAppWait));
    ASSERT_EQ(m_app->IppTool(dataFile("printer-state.test"), {"-v"}, m_temp.file("ipptool.out")), 0);
    EXPECT_NE(textOf(m_temp.file("ipptool.out")).find("marker-levels (integer) = " + std::to_string(before - 1)),
              std::string::npos)
        << textOf(m_temp.file("ipptool.out"));
}

TEST_F(MaintenanceTest, ThePageCountIsThePrintersImpressionsCounter)
{
    ASSERT_GT(m_app->Port(), 0);
    // The printer printed 1286 pages before the application knew it; a pattern print is one more.
    const auto counterIs = [&](const char* pages) {
        m_app->IppTool(dataFile("printer-state.test"), {"-v"}, m_temp.file("ipptool.out"));
        return textOf(m_temp.file("ipptool.out"))
                   .find(std::string("printer-impressions-completed (integer) = ") + pages + "\n") != std::string::npos;
    };
    EXPECT_TRUE(tq::test::waitUntil([&] { return counterIs("1286"); }, kAppWait)) << textOf(m_temp.file("ipptool.out"));
    EXPECT_NE(post("item=5&action=print&quality=2").find("The task was queued as a job"), std::string::npos);
    ASSERT_TRUE(tq::test::waitUntil([&] { return state("Counter", "Pages") == "1287"; }, kAppWait));
    EXPECT_TRUE(tq::test::waitUntil([&] { return counterIs("1287"); }, kAppWait)) << textOf(m_temp.file("ipptool.out"));
    EXPECT_TRUE(tq::test::waitUntil(
        [&] { return curl({pageUrl("tq-maintenance")}).find("id=\"tq-pages\">1287<") != std::string::npos; },
        kAppWait));
}

TEST_F(MaintenanceTest, TheAlignmentIsSetAndReadBack)
{
    ASSERT_GT(m_app->Port(), 0);
    // The ZT-560's alignment item (the sixth) is the normal quality's.
    EXPECT_NE(pageWithValues().find("id=\"tq-value-5\">0<"), std::string::npos);
    const struct {
        int position;
        const char* shown;
        const char* stored; // the printer keeps the value byte
    } cases[] = {{13, "3", "3"}, {5, "-5", "251"}, {0, "-10", "246"}, {20, "10", "10"}};
    for (const auto& c : cases) {
        const std::string page = post("item=5&action=set&quality=2&choice=" + std::to_string(c.position));
        EXPECT_NE(page.find("The printer took the new value."), std::string::npos) << c.position << "\n" << page;
        EXPECT_NE(page.find(std::string("id=\"tq-value-5\">") + c.shown + "<"), std::string::npos) << c.position;
        EXPECT_EQ(state("Alignment", "Normal"), c.stored) << c.position;
    }
    // The other qualities are not the item's; a position off the scale sends nothing.
    for (const char* fields : {"quality=1&choice=3", "quality=2&choice=21", "quality=2&choice=-1"})
        EXPECT_NE(post(std::string("item=5&action=set&") + fields).find("The item has no such value."),
                  std::string::npos)
            << fields;
    EXPECT_EQ(state("Alignment", "Draft"), "0");
    EXPECT_EQ(state("Alignment", "Normal"), "10");
}

TEST_F(MaintenanceTest, TheDryingTimeIsShownAndSetWithReadBack)
{
    ASSERT_GT(m_app->Port(), 0);
    // The ZT-408's tenth maintenance item; the printer starts at 1 s.
    EXPECT_NE(pageWithValues().find("id=\"tq-value-9\">1 s<"), std::string::npos);
    const struct {
        int position;
        const char* shown;
        const char* stored; // 10 ms units
    } cases[] = {{3, "1.5 s", "150"}, {0, "0 s", "0"}, {4, "2 s", "200"}};
    for (const auto& c : cases) {
        const std::string page = post("item=9&action=set&choice=" + std::to_string(c.position));
        EXPECT_NE(page.find("The printer took the new value."), std::string::npos) << c.position << "\n" << page;
        EXPECT_NE(page.find(std::string("id=\"tq-value-9\">") + c.shown + "<"), std::string::npos) << c.position;
        EXPECT_EQ(state("Ink", "DryingTime"), c.stored) << c.position;
    }
    EXPECT_NE(post("item=9&action=set&choice=5").find("The item has no such value."), std::string::npos);
    EXPECT_EQ(state("Ink", "DryingTime"), "200");
}

TEST_F(MaintenanceTest, HeadAndInkBoxChangesReachThePrinter)
{
    ASSERT_GT(m_app->Port(), 0);
    pageWithValues();
    // A cleaning first, so the new ink box shows.
    ASSERT_NE(post("item=0").find("The task was queued as a job"), std::string::npos);
    ASSERT_TRUE(tq::test::waitUntil([&] { return state("Ink", "Level") == "99"; }, kAppWait));
    const struct {
        const char* fields;
        const char* change; // the printer's change under way afterwards
        const char* button; // the page's next button for the item
        const char* guide;  // the guide's steps the row lists, "" for none
        bool restart;       // the application restarts afterwards: the page's row stays as it was
    } steps[] = {
        {"item=3&action=start", "Head", "value=\"Finished\"",
         "<ol class=\"tq-steps\"><li>Open the cover.</li><li>Open the print head cover.</li>"
         "<li>Remove the protective tape.</li><li>Install the print head and close its cover.</li></ol>",
         true},
        {"item=3&action=abort", "None", "value=\"Start\"", "", false},
        {"item=4&action=start", "Box", "value=\"Finished\"",
         "<ol class=\"tq-steps\"><li>Install the ink box. Press OK to fill the ink.</li></ol>", false},
        {"item=4&action=finish", "None", "value=\"Start\"", "", true},
    };
    // The row of the step's item on a page.
    const auto cellsOf = [](const std::string& page, const char* fields) {
        const std::string row =
            page.substr(std::min(page.size(), page.find("id=\"tq-value-" + std::string(1, fields[5]))));
        return row.substr(0, row.find("</tr>"));
    };
    for (const auto& step : steps) {
        const std::string page = post(step.fields);
        EXPECT_NE(page.find("The task was queued as a job"), std::string::npos) << step.fields << "\n" << page;
        EXPECT_TRUE(tq::test::waitUntil([&] { return state("Maintenance", "Change") == step.change; }, kAppWait))
            << step.fields << ": " << state("Maintenance", "Change");
        std::vector<std::string> shown{cellsOf(page, step.fields)};
        if (step.restart) {
            m_app.reset();
            m_app = std::make_unique<AppProcess>(m_temp.path());
            ASSERT_GT(m_app->Port(), 0) << "see " << m_app->logFile();
            shown.push_back(cellsOf(pageWithValues(), step.fields));
        }
        for (const std::string& cells : shown) {
            EXPECT_NE(cells.find(step.button), std::string::npos) << step.fields << "\n" << cells;
            if (*step.guide)
                EXPECT_NE(cells.find(step.guide), std::string::npos) << step.fields << "\n" << cells;
            else
                EXPECT_EQ(cells.find("tq-steps"), std::string::npos) << step.fields;
        }
    }
    // The box change refilled the ink.
    EXPECT_EQ(state("Ink", "Level"), "100");
}

TEST_F(MaintenanceTest, AZT408TellsThePrinterOfAPlainInkBoxChangeOnlyWhenItIsFinished)
{
    ASSERT_GT(m_app->Port(), 0);
    pageWithValues();
    ASSERT_NE(post("item=0").find("The task was queued as a job"), std::string::npos);
    ASSERT_TRUE(tq::test::waitUntil([&] { return state("Ink", "Level") == "99"; }, kAppWait));
    // The ZT-408's seventh item: nothing goes to the printer at the start.
    const std::string started = post("item=6&action=start");
    EXPECT_NE(started.find("Change under way"), std::string::npos) << started;
    EXPECT_NE(started.find("value=\"Finished\""), std::string::npos);
    EXPECT_EQ(state("Maintenance", "Change"), "None");
    EXPECT_NE(post("item=6&action=finish").find("The task was queued as a job"), std::string::npos);
    EXPECT_TRUE(tq::test::waitUntil([&] { return state("Ink", "Level") == "100"; }, kAppWait));
    // Its head change (the sixth item) starts and ends on the printer.
    EXPECT_NE(post("item=5&action=start").find("The task was queued as a job"), std::string::npos);
    EXPECT_TRUE(tq::test::waitUntil([&] { return state("Maintenance", "Change") == "Head"; }, kAppWait));
    EXPECT_NE(post("item=5&action=finish").find("The task was queued as a job"), std::string::npos);
    EXPECT_TRUE(tq::test::waitUntil([&] { return state("Maintenance", "Change") == "None"; }, kAppWait));
}

TEST_F(MaintenanceTest, TheTasksThatRunOrWaitAreShownWithTheirProgress)
{
    ASSERT_GT(m_app->Port(), 0);
    pageWithValues();
    const std::string tasks = "http://localhost:" + std::to_string(m_app->Port()) + "/Ostravel/tq-tasks";
    EXPECT_NE(curl({tasks}).find("No task is running or waiting."), std::string::npos);
    // A deep cleaning keeps the printer working while a head cleaning waits behind it.
    ASSERT_NE(post("item=1").find("The task was queued as a job"), std::string::npos);
    ASSERT_NE(post("item=0").find("The task was queued as a job"), std::string::npos);
    std::string block;
    EXPECT_TRUE(tq::test::waitUntil(
        [&] {
            block = curl({tasks});
            return block.find("Deep cleaning</td><td>Running</td><td><progress max=\"100\"") != std::string::npos &&
                   block.find("Head cleaning</td><td>Waiting</td>") != std::string::npos;
        },
        kAppWait))
        << block;
    // The running task's line in the reader's language, composed when the block is served.
    const struct {
        const char* language;
        std::regex line;
    } languages[] = {
        {"en", std::regex("Deep cleaning: the printer is working, [0-9]+ of about 35 s\\.")},
        {"zh-CN", std::regex("深度清洗：打印机正在工作，已 [0-9]+ 秒，约需 35 秒。")},
        {"ja", std::regex("強力クリーニング：プリンターが動作中です（[0-9]+ 秒経過、約 35 秒）。")},
    };
    // Waited for: the task is sent to the printer before the printer works.
    for (const auto& row : languages) {
        std::string shown;
        EXPECT_TRUE(tq::test::waitUntil(
            [&] { return std::regex_search(shown = curl({tasks}, row.language), row.line); }, kAppWait))
            << row.language << "\n"
            << shown;
    }
    // The page holds the same block and refreshes it from there.
    EXPECT_NE(curl({pageUrl("tq-maintenance")}).find("fetch('/Ostravel/tq-tasks')"), std::string::npos);
    EXPECT_TRUE(tq::test::waitUntil(
        [&] { return curl({tasks}).find("No task is running or waiting.") != std::string::npos; }, kAppWait));
    EXPECT_EQ(state("Ink", "Level"), "96");
}

TEST_F(MaintenanceTest, AnUnpluggedPrinterStillAnswersAndItsJobCanBeCancelled)
{
    ASSERT_GT(m_app->Port(), 0);
    m_printer.stop();
    ASSERT_EQ(m_app->IppTool(dataFile("printer-state.test"), {"-v"}, m_temp.file("state.out")), 0)
        << textOf(m_temp.file("state.out"));
    const std::string png = tq::test::sourceFolder() + "/printerapp/tests/data/dot.png";
    EXPECT_EQ(m_app->IppTool(dataFile("print-then-cancel.test"), {"-f", png}, m_temp.file("cancel.out")), 0)
        << textOf(m_temp.file("cancel.out"));
}

} // namespace
} // namespace tq::printerapp::test
