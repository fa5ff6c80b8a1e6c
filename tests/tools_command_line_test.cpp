// The command-line tools as a user meets them, one convention for all: -h/--help and --version
// print on standard output and end with status 0; a command line that cannot be parsed ends
// with status 2, one line on standard error naming the argument, then the usage line; a job that
// cannot be done says why in one line.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

// The whole file as bytes; one that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one run left behind. The status is the tool's exit status, or -1 when it could not be
// started or was ended by a signal.
struct Output {
    int status = -1;
    std::string out, err;
};

// Gives each test a fresh folder with the inputs that the cases name, and runs the tools inside
// it, so that relative names such as text.prn resolve there and the messages can be compared word
// for word.
class ToolsCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder / "tmp");
        fs::create_directories(m_folder / "spool");
        fs::create_directories(m_folder / "pages");
        // Opening and closing the stream is enough to create a file of no bytes, the input for the
        // "is empty" case.
        std::ofstream(m_folder / "empty.prn").close();
        std::ofstream(m_folder / "text.prn") << "hello";
    }
    // Runs a tool in the test's folder, without a display and with a spool folder of its own.
    Output run(const std::string& tool, const std::vector<std::string>& args)
    {
        // Only the program is given here; args[0] is the path to start, and the tool's own
        // arguments follow it.
        tq::test::Command command({tq::test::binFolder() + "/" + tool});
        command.args.insert(command.args.end(), args.begin(), args.end());
        // These changes reach only the child's environment; the test's own stays as it is. A
        // variable that is set replaces an inherited one of the same name.
        command.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("TQ_SPOOLER").unset("QT_QPA_PLATFORM");
        command.set("TMP", (m_folder / "tmp").string())
            .set("TMPDIR", (m_folder / "tmp").string())
            .set("TQ_SPOOL_DIR", (m_folder / "spool").string());
        // Both output files are truncated at each start, so a case never sees text from the one
        // before it. The call returns after the tool has ended, which is why the files can be read
        // right away.
        const int status = tq::test::runToEnd(command.output((m_folder / "out.txt").string())
                                                  .errors((m_folder / "err.txt").string())
                                                  .in(m_folder.string()));
        return {status, readFile(m_folder / "out.txt"), readFile(m_folder / "err.txt")};
    }

    // Must stay declared before m_folder, which is initialised from its path; it also removes the
    // folder and its contents when the fixture goes.
    const tq::test::TempDir m_tmp;
    const fs::path m_folder = m_tmp.path();
};

TEST_F(ToolsCommandLineTest, HelpVersionAndRefusalsFollowOneConvention)
{
    // One command line and what it must give. The two texts are beginnings, not whole outputs,
    // except that an empty one demands that nothing at all was printed on that stream.
    struct Case {
        std::string tool;
        std::vector<std::string> args;
        int status;
        std::string out; // the start of standard output
        std::string err; // the start of standard error; empty: nothing there
    };
    // Texts stop where the wording may vary: "tq-prnview 0." accepts any version that starts with
    // 0, and a refusal that ends in "usage: " pins the error line and the start of the line after
    // it. The file cases rely on what SetUp made: pages is a folder, empty.prn has no bytes,
    // text.prn holds "hello".
    const Case cases[] = {
        {"tqink-render", {"--help"}, 0, "usage: tqink-render [options] (-o OUT | --printer NAME) IMAGE...\n", ""},
        {"tqink-render", {"-h"}, 0, "usage: tqink-render ", ""},
        {"tqink-render", {"--version"}, 0, "tqink-render 0.", ""},
        {"tqink-render", {"--frobnicate"}, 2, "", "tqink-render: unknown option --frobnicate\nusage: tqink-render "},
        {"tqink-render", {}, 2, "", "tqink-render: no output: give -o OUT or --printer NAME\nusage: "},

        {"tq-prnview", {"--help"}, 0, "usage: tq-prnview FILE [-o DIR] [--list]\n", ""},
        {"tq-prnview", {"-h"}, 0, "usage: tq-prnview ", ""},
        {"tq-prnview", {"--version"}, 0, "tq-prnview 0.", ""},
        {"tq-prnview", {"--bogus"}, 2, "", "tq-prnview: unknown option --bogus\nusage: tq-prnview "},
        {"tq-prnview", {"-o"}, 2, "", "tq-prnview: -o needs a folder\nusage: "},
        {"tq-prnview", {"text.prn"}, 2, "", "tq-prnview: nothing to do: give -o DIR or --list\nusage: "},
        {"tq-prnview", {"pages", "--list"}, 2, "", "tq-prnview: pages: is a folder, not a stream file\n"},
        {"tq-prnview", {"missing.prn", "--list"}, 2, "", "tq-prnview: missing.prn: no such file\n"},
        {"tq-prnview", {"empty.prn", "--list"}, 2, "", "tq-prnview: empty.prn: is empty\n"},
        {"tq-prnview", {"text.prn", "--list"}, 2, "", "tq-prnview: text.prn: is not a stream any engine reads\n"},

        {"tq-vprinter", {"--help"}, 0, "usage: tq-vprinter --socket PATH ", ""},
        {"tq-vprinter", {"-h"}, 0, "usage: tq-vprinter ", ""},
        {"tq-vprinter", {"--version"}, 0, "tq-vprinter 0.", ""},
        {"tq-vprinter", {"--bogus"}, 2, "", "tq-vprinter: unknown option --bogus\nusage: tq-vprinter "},
        {"tq-vprinter", {"--tenth-ms", "soon"}, 2, "", "tq-vprinter: option --tenth-ms needs a valid value\n"},
        {"tq-vprinter", {}, 2, "", "tq-vprinter: missing --socket\n"},

        {"TQPrinterSettings", {"--help"}, 0, "usage: TQPrinterSettings [PRINTER [MODE [ITEM]]]\n", ""},
        {"TQPrinterSettings", {"-h"}, 0, "usage: TQPrinterSettings ", ""},
        {"TQPrinterSettings", {"--version"}, 0, "TQPrinterSettings 0.", ""},
        {"TQPrinterSettings",
         {"--bogus"},
         2,
         "",
         "TQPrinterSettings: unknown option --bogus\nusage: TQPrinterSettings "},
    };
    for (const Case& c : cases) {
        std::string line = c.tool;
        for (const std::string& a : c.args)
            line += " " + a;
        // Names the command line in every failure below, for example "tq-prnview text.prn --list",
        // since all cases share the same checks.
        SCOPED_TRACE(line);
        const Output got = run(c.tool, c.args);
        EXPECT_EQ(got.status, c.status) << got.err;
        // Compares only as many characters as the case gives; output shorter than that is taken
        // whole and fails. An empty expectation would match anything this way, so the check after
        // it asks for silence.
        EXPECT_EQ(got.out.substr(0, c.out.size()), c.out);
        if (c.out.empty()) {
            EXPECT_EQ(got.out, "");
        }
        EXPECT_EQ(got.err.substr(0, c.err.size()), c.err);
        if (c.err.empty()) {
            EXPECT_EQ(got.err, "");
        }
    }
}

// The demo needs a display; without one it says so before it spends time on a build.
TEST_F(ToolsCommandLineTest, TheDemoChecksForADisplayBeforeItBuilds)
{
    // A fake cmake that leaves the file "built" as a trace and then fails, so an attempted build
    // shows up without building anything.
    fs::create_directories(m_folder / "fakebin");
    const fs::path cmake = m_folder / "fakebin" / "cmake";
    std::ofstream(cmake) << "#!/bin/sh\ntouch '" << (m_folder / "built").string() << "'\nexit 1\n";
    // The shell can run the script by name only once it has the execute permission.
    fs::permissions(cmake, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    tq::test::Command command({tq::test::sourceFolder() + "/scripts/run"});
    command.unset("DISPLAY").unset("WAYLAND_DISPLAY").unset("QT_QPA_PLATFORM").unset("TQ_DEMO_DIR");
    // The fake folder comes first so that its cmake is found before an installed one. The rest of
    // the search path stays for the other programs the script may call, with a plain default when
    // PATH is not set.
    command.set("PATH", (m_folder / "fakebin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    // The fake cmake also ends with 1, so the status alone might not tell the early refusal from a
    // failed build; the exact message and the absent "built" file settle it.
    EXPECT_EQ(
        tq::test::runToEnd(command.output((m_folder / "out.txt").string()).errors((m_folder / "err.txt").string())), 1);
    EXPECT_EQ(readFile(m_folder / "err.txt"),
              "No display found. Run it under a virtual display: xvfb-run -a scripts/run\n");
    EXPECT_FALSE(fs::exists(m_folder / "built")) << "the build ran first";
}

} // namespace
