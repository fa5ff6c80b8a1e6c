#include "debug/Debug.h"
#include "debug/DebugEnglish.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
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

TEST(Debug, LogFileAppendsLinesAndAnEnglishLineBesideAChineseOne)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path path = tmp.file("debug.log");
    setenv("TQ_DEBUG_LOG", path.c_str(), 1);
    tq::debug::DebugCapture capture;
    tq::debug::line("one");
    tq::debug::line("打开打印机失败 Front");
    tq::debug::line("two");
    unsetenv("TQ_DEBUG_LOG");
    tq::debug::line("three"); // goes nowhere now
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "one\n打开打印机失败 Front\nEN: Cannot open the printer Front\ntwo\n");
    // Code that looks for the system's own lines finds them alone.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"one", "打开打印机失败 Front", "two", "three"}));
}

// The fixed words of the debug lines are translated; what the line carries stays where it was.
TEST(Debug, EnglishCompanionsKeepTheValues)
{
    const std::pair<const char*, const char*> cases[] = {
        {"（2）程序已运行，byby！", "EN: (2)The program is already running, bye!"},
        {"程序啓動，命令行：TQPrinterSettings ZT-408 99",
         "EN: Program started, command line: TQPrinterSettings ZT-408 99"},
        {"<2>文件長度不對：應為512，實際100", "EN: <2>Wrong file length: expected 512, got 100"},
        {"出錯了，讀取打印機超時！（1500 ms），Wait = 1500",
         "EN: Error: reading the printer timed out! (1500 ms), Wait = 1500"},
        {"參數返回值: 【Page length】返回值 = 12", "EN: Value returned: [Page length] value = 12"},
        {"当前版本【2】的菜单没有实现！", "EN: The menu of version [2] is not implemented!"},
        {"程序讀取打印機數據成功，返回25字節。", "EN: Read the printer's data: 25 bytes."},
        {"values file written: /tmp/x", ""}, // no Chinese, no companion
    };
    for (const auto& [line, english] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(tq::debug::englishCompanion(line), english);
    }
}

// The log holds every exchange with the printer: it is made 0600 whatever the umask, and a
// link planted in its place is not written through.
TEST(Debug, LogFileIsPrivateAndFollowsNoLink)
{
    const mode_t old = ::umask(0);
    const tq::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::ofstream(dir / "target") << "precious";
    std::filesystem::create_symlink(dir / "target", dir / "planted.log");

    for (const char* name : {"planted.log", "new.log"}) {
        setenv("TQ_DEBUG_LOG", (dir / name).c_str(), 1);
        tq::debug::line("an exchange");
    }
    unsetenv("TQ_DEBUG_LOG");
    std::ifstream target(dir / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "precious");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "new.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::umask(old);
}

} // namespace
