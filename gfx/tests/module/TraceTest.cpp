// Tracing by level, and the module log that takes the trace events and every log line while
// the host's standard error stays untouched.
#include "TestSupport.h"
#include "support/TempDir.h"

#include "entry/DriverEntry.h"
#include "common/GfxLog.h"
#include <Trace.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tq::gfx {
namespace {
namespace trace = tq::engine::trace;

// Written by collect, which as a plain function has no state of its own, and cleared before each
// case so that one case's events don't count for the next.
std::vector<std::string> g_sunk;
void collect(trace::Level level, const char* text)
{
    g_sunk.push_back(std::string(trace::levelName(level)) + " " + text);
}

// A null value removes the variable while "" sets it to empty text, so the two are separate cases.
// The changed environment is taken up by the configureFromEnvironment call at the end.
void setConsumer(const char* value)
{
    if (value)
        setenv("TQINKGFX_TRACE", value, 1);
    else
        unsetenv("TQINKGFX_TRACE");
    trace::configureFromEnvironment();
}

TEST(TraceTest, ConsumerLevelDecidesWhatIsFormattedAndSent)
{
    // The three macros share one counter that rises only when an argument is evaluated, so the
    // number in a text depends on which levels were let through. With "warning" the verbose
    // argument is skipped, the warning gets 1 and the error 2: "warning w1", "error e2".
    struct Case {
        const char* consumer;
        int evaluated;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {nullptr, 0, {}},
        {"", 0, {}},
        {"loud", 0, {}},
        {"error", 1, {"error e1"}},
        {"warning", 2, {"warning w1", "error e2"}},
        {"verbose", 3, {"verbose v1", "warning w2", "error e3"}},
        {"VERBOSE", 3, {"verbose v1", "warning w2", "error e3"}},
    };
    trace::setSink(&collect);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.consumer ? c.consumer : "(unset)");
        setConsumer(c.consumer);
        g_sunk.clear();
        int evaluated = 0;
        // The argument counts its own evaluation: without a consumer it must not run.
        TQ_TRACE_VERBOSE("v%d", ++evaluated);
        TQ_TRACE_WARNING("w%d", ++evaluated);
        TQ_TRACE_ERROR("e%d", ++evaluated);
        EXPECT_EQ(evaluated, c.evaluated);
        EXPECT_EQ(g_sunk, c.events);
    }
    // Sink and variable belong to the whole process; both are put back so that later tests don't
    // write into g_sunk.
    trace::setSink(nullptr);
    setConsumer(nullptr);
}

std::string readFile(const std::filesystem::path& path)
{
    // A file that can't be opened reads as an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Standard error of the process goes to a file while alive.
class StderrToFile {
public:
    explicit StderrToFile(const std::string& path)
    {
        // Text already buffered belongs to the old standard error, so it is flushed before the
        // switch. Descriptor 2 then refers to the file, which stays open through it after fd is
        // closed.
        std::fflush(stderr);
        m_saved = dup(2);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StderrToFile()
    {
        // Flushed while descriptor 2 is still the file; later, the buffered text would go to the
        // restored standard error.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

TEST(ModuleLogTest, LoadOpensTheLogInTmpAndTracesGoThere)
{
    namespace fs = std::filesystem;
    const tq::test::TempDir tmp;
    const std::filesystem::path folder = tmp.path();
    // Both variables are set before ModuleLoad, since the log is opened and its first trace
    // written during the load.
    setenv("TMP", folder.c_str(), 1);
    setenv("TQINKGFX_TRACE", "verbose", 1);
    {
        StderrToFile err((folder / "stderr.txt").string());
        ModuleLoad();
        test::MemoryChannel channel;
        engine::DriverHost host;
        ASSERT_TRUE(host.LoadEnable(&EnableDriver));
        ASSERT_TRUE(host.Open(engine::makeDevmode(test::publicDevmode(), {}), channel));
        host.Close();
        ModuleUnload();
    }
    const std::string log = readFile(folder / "tqinkgfx.log");
    EXPECT_NE(log.find("trace verbose: module log " + (folder / "tqinkgfx.log").string()), std::string::npos);
    EXPECT_NE(log.find("trace verbose: DrvEnablePDEV("), std::string::npos);
    EXPECT_NE(log.find("trace verbose: dmPrintQuality=600"), std::string::npos);
    EXPECT_NE(log.find("parsing options: scale=100:copies=1:duplex=0:time_stamp=1"), std::string::npos);
    EXPECT_EQ(readFile(folder / "stderr.txt"), "");

    // Every load starts a new log.
    unsetenv("TQINKGFX_TRACE");
    // With tracing off this load and unload add no line, so an empty file shows that the first
    // load's lines are gone.
    ModuleLoad();
    ModuleUnload();
    EXPECT_EQ(readFile(folder / "tqinkgfx.log"), "");

    unsetenv("TMP");
    // TQINKGFX_TRACE is already unset here, so the verbose level doesn't carry over into later
    // tests.
    trace::configureFromEnvironment();
}

} // namespace
} // namespace tq::gfx
