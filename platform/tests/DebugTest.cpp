#include "debug/Debug.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace {

TEST(Debug, CaptureSeesLinesFromEveryThread)
{
    tq::debug::DebugCapture capture;
    std::thread t([] { tq::debug::line("from worker"); });
    tq::debug::line("from main");
    t.join();
    auto lines = capture.lines();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(capture.contains("from worker"));
    EXPECT_TRUE(capture.contains("from main"));
}

TEST(Debug, LogFileAppendsLines)
{
    auto path = std::filesystem::temp_directory_path() / ("tqdebug-" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(path);
    setenv("TQ_DEBUG_LOG", path.c_str(), 1);
    tq::debug::line("one");
    tq::debug::line("two");
    unsetenv("TQ_DEBUG_LOG");
    tq::debug::line("three"); // goes nowhere now
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "one\ntwo\n");
    std::filesystem::remove(path);
}

} // namespace
