// tq-queue on a spool folder whose printers have file ports: one that takes its jobs and one
// whose folder is missing, so its jobs wait until the folder is there.
#include "QueueCommand.h"

#include "spooler/Spooler.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class QueueCommandTest : public ::testing::Test {
protected:
    const tq::test::TempDir m_tmp;
    const fs::path m_dir = m_tmp.path();

    void SetUp() override
    {
        ::setenv("TQ_SPOOL_DIR", m_dir.c_str(), 1);
        ::unsetenv("TQ_SPOOLER");
        std::ofstream(m_dir / "printers.ini") << "[Desk]\nDriver=Ostravel ZT-408\nPort=desk/out.prn\n"
                                                 "[Hall]\nDriver=Ostravel ZT-408\nPort=hall/out.prn\n";
        fs::create_directories(m_dir / "hall");
    }
    void TearDown() override { ::unsetenv("TQ_SPOOL_DIR"); }

    static void print(const char* printer, const std::string& bytes)
    {
        using namespace tq::spooler;
        ScopedPrinter p(printer, PRINTER_ACCESS_USE);
        std::uint32_t written = 0;
        ASSERT_NE(startDocPrinter(p.get(), {"Invoice", "", "RAW"}), 0u);
        ASSERT_TRUE(writePrinter(p.get(), bytes.data(), std::uint32_t(bytes.size()), &written));
        ASSERT_TRUE(endDocPrinter(p.get()));
    }

    struct Run {
        int status;
        std::string out, err;
    };
    static Run run(std::vector<std::string> args)
    {
        std::ostringstream out, err;
        const int status = tq::queue::run(args, out, err);
        return {status, out.str(), err.str()};
    }

    std::string readFile(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(QueueCommandTest, ListsCancelsAndRetries)
{
    for (const char* job : {"one", "two", "three"})
        print("Desk", job); // Desk's folder is missing: each job waits
    print("Hall", "went out");
    EXPECT_EQ(readFile(m_dir / "hall/out.prn"), "went out");

    struct Step {
        std::vector<std::string> args;
        int status;
        std::string out; // the whole of standard output, or a part of standard error
        bool createDeskFolder = false;
    };
    const Step steps[] = {
        {{},
         0,
         "Desk: 3 waiting\n  1.  job 1  Invoice\n  2.  job 2  Invoice\n  3.  job 3  Invoice\n"
         "Hall: no jobs waiting\n"},
        {{"--cancel", "Desk", "2"}, 0, "job 2 of Desk cancelled\n"},
        {{"-c", "Desk", "2"}, 1, "Desk has no waiting job 2"},
        {{"-c", "Desk", "x"}, 2, "'x' is no job number"},
        {{"Desk"}, 0, "Desk: 2 waiting\n  1.  job 1  Invoice\n  2.  job 3  Invoice\n"},
        {{"--retry", "Desk"}, 1, "Desk did not take its jobs; 2 still waiting"},
        {{"-r", "Desk"}, 0, "Desk: every waiting job went out\n", true},
        {{"Desk"}, 0, "Desk: no jobs waiting\n"},
        {{"Nobody"}, 1, "no printer named 'Nobody'"},
        {{"--retry"}, 2, "--retry: give one printer"},
        {{"--frobnicate"}, 2, "unknown option --frobnicate"},
    };
    for (const Step& s : steps) {
        std::string line;
        for (const auto& a : s.args)
            line += a + " ";
        SCOPED_TRACE(line);
        if (s.createDeskFolder)
            fs::create_directories(m_dir / "desk");
        const Run r = run(s.args);
        EXPECT_EQ(r.status, s.status) << r.err;
        if (s.status == 0)
            EXPECT_EQ(r.out, s.out);
        else
            EXPECT_NE(r.err.find(s.out), std::string::npos) << r.err;
    }
    // The retry sent what was left; job 3 went last.
    EXPECT_EQ(readFile(m_dir / "desk/out.prn"), "three");
}

TEST_F(QueueCommandTest, CancelAllEmptiesTheQueue)
{
    print("Desk", "one");
    print("Desk", "two");
    const Run r = run({"--cancel", "Desk", "all"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "job 1 of Desk cancelled\njob 2 of Desk cancelled\n");
    EXPECT_EQ(run({"Desk"}).out, "Desk: no jobs waiting\n");
}

} // namespace
