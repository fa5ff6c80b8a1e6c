/*
 * Checks, on a real file system, how private files and folders are created, opened or refused, and
 * when control variables are honoured. The file tests share a fixture that gives each test its own
 * folder and a "target" file whose text must survive. Most run a table of cases: a case sets up a
 * path, the function under test is called on it, and then the result and what is left on disk are
 * compared. Cases that give a path to another user need the right to change ownership.
 */
#include "environment/Environment.h"
#include "files/PrivateFiles.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tq::files::FolderCheck;
using tq::files::OpenFolder;

namespace {

// A fresh folder under umask 000, so every mode seen is the one the code chose.
class PrivateFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The umask belongs to the whole process, so the old one is kept for TearDown to put back.
        m_umask = ::umask(0);
        write(m_dir / "target", "precious");
    }
    void TearDown() override { ::umask(m_umask); }

    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Uses lstat, so a link is reported by its own mode and not by that of its target. A path that
    // is missing gives 0, which matches none of the modes expected here.
    static unsigned mode(const fs::path& p)
    {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    const tq::test::TempDir m_tmp;
    // Initialized from m_tmp, so it must stay declared after it.
    const fs::path m_dir = m_tmp.path();
    mode_t m_umask = 022;
};

// Whatever is planted where the file goes, nothing is written through it.
TEST_F(PrivateFiles, PlantedTargetsAreRefusedAndLeftAlone)
{
    // The lambdas receive the path to occupy; those that capture by reference use m_dir to reach
    // the target file.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"SymbolicLink", [&](const fs::path& at) { fs::create_symlink(m_dir / "target", at); }},
        {"HardLinkToTheUsersFile", [&](const fs::path& at) { fs::create_hard_link(m_dir / "target", at); }},
        {"Fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"Folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"AnotherUsersFile",
         [](const fs::path& at) {
             write(at, "theirs");
             // A failed ASSERT in a lambda leaves only the lambda, so the loop below would still
             // go on to open the file.
             ASSERT_EQ(::chown(at.c_str(), 65534, 65534), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path at = m_dir / c.name;
        c.plant(at);
        // Both modes are tried because truncation would empty the target at the open itself,
        // before a byte is written, while appending would harm it only on a write.
        for (auto mode : {tq::files::OpenMode::Truncate, tq::files::OpenMode::Append}) {
            const int fd = tq::files::openPrivateFile(at.string(), mode);
            EXPECT_LT(fd, 0);
            // Reached only when the expectation above has failed; it keeps the descriptor from
            // leaking into the next case.
            if (fd >= 0)
                ::close(fd);
        }
        EXPECT_EQ(read(m_dir / "target"), "precious");
    }
    EXPECT_EQ(read(m_dir / "AnotherUsersFile"), "theirs");
}

TEST_F(PrivateFiles, NewFilesAndFoldersAreTheUsersAlone)
{
    const int fd = tq::files::openPrivateFile((m_dir / "new.prn").string());
    ASSERT_GE(fd, 0);
    ::close(fd);
    // With the umask at 0 nothing is masked off, so 0600 must have been asked for by the code.
    EXPECT_EQ(mode(m_dir / "new.prn"), 0600u);

    // An own file keeps its contents until it is known to be ours, then is replaced.
    write(m_dir / "own.prn", "old");
    const int own = tq::files::openPrivateFile((m_dir / "own.prn").string());
    ASSERT_GE(own, 0);
    // The new text is as long as the old one, so the read below shows that it was written from the
    // start of the file and not appended.
    EXPECT_EQ(::write(own, "new", 3), 3);
    ::close(own);
    EXPECT_EQ(read(m_dir / "own.prn"), "new");

    EXPECT_EQ(tq::files::preparePrivateFolder((m_dir / "a/b/c").string()), FolderCheck::Ok);
    // The folders on the way must be private too, not just the last one.
    for (const char* folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(mode(m_dir / folder), 0700u) << folder;
}

TEST_F(PrivateFiles, ExistingFoldersByPolicy)
{
    // Crosses what already stands at the path with the policy for folders open to others. The
    // policy matters only for an own, real folder; another user's folder, a link or a file is
    // refused even under MakePrivate.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        OpenFolder open;
        FolderCheck expected;
        unsigned modeAfter; // 0: not checked
    } cases[] = {
        {"OwnOpenFolderMadePrivate",
         [](const fs::path& p) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 0777);
         },
         OpenFolder::MakePrivate, FolderCheck::Ok, 0700},
        {"OwnOpenFolderRefused",
         [](const fs::path& p) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 0777);
         },
         OpenFolder::Refuse, FolderCheck::OpenToOthers, 0777},
        {"OwnOpenFolderKept",
         [](const fs::path& p) {
             fs::create_directory(p);
             ::chmod(p.c_str(), 0775);
         },
         OpenFolder::Keep, FolderCheck::Ok, 0775},
        {"AnotherUsersFolder",
         [](const fs::path& p) {
             fs::create_directory(p);
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         OpenFolder::MakePrivate, FolderCheck::ForeignOwner, 0},
        {"LinkToAFolder",
         [&](const fs::path& p) {
             fs::create_directory(m_dir / "real");
             // The link leads to a folder of the same user, so ownership alone gives no reason to
             // refuse it.
             fs::create_directory_symlink(m_dir / "real", p);
         },
         OpenFolder::MakePrivate, FolderCheck::IsLink, 0},
        {"File", [](const fs::path& p) { write(p, "x"); }, OpenFolder::MakePrivate, FolderCheck::NotFolder, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path p = m_dir / c.name;
        c.make(p);
        EXPECT_EQ(tq::files::preparePrivateFolder(p.string(), c.open), c.expected);
        if (c.modeAfter) {
            // Shows that Refuse and Keep leave the mode as found (0777 and 0775), and that
            // MakePrivate narrows 0777 to 0700.
            EXPECT_EQ(mode(p), c.modeAfter);
        }
    }
}

// A relative file stays inside its folder, and no link on the way leads out of it.
TEST_F(PrivateFiles, RelativeFilesStayBeneathTheirFolder)
{
    fs::create_directories(m_dir / "spool/out");
    // Points back at the parent of "spool", so "escape/target" names the existing target file by a
    // path without "..".
    fs::create_directory_symlink(m_dir, m_dir / "spool/escape");
    struct Case {
        const char* relative;
        bool opens;
    } cases[] = {
        {"stream.prn", true},      {"out/stream.prn", true},         {"./out/./x.prn", true},
        {"../outside.prn", false}, {"out/../../outside.prn", false}, {"/abs.prn", false},
        {"escape/target", false},  {"missing/x.prn", false},         {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        // From "spool", "out/../../outside.prn" goes down one folder and up two, which lands
        // beside "spool", where line by line the case "../outside.prn" lands as well.
        const int fd = tq::files::openPrivateFileBeneath((m_dir / "spool").string(), c.relative);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0)
            ::close(fd);
    }
    // Both ".." cases would have created this file had they been followed.
    EXPECT_FALSE(fs::exists(m_dir / "outside.prn"));
    EXPECT_EQ(read(m_dir / "target"), "precious");
}

TEST(Environment, ControlVariablesAreIgnoredOnceAProgramRunsForTheSpooler)
{
    setenv("TQ_DEBUG_LOG", "/somewhere.log", 1);
    // A variable that is set but empty must read as not set, so callers need to test for null
    // only.
    setenv("TQ_URL_OPENER", "", 1);
    EXPECT_STREQ(tq::env::controlVariable("TQ_DEBUG_LOG"), "/somewhere.log");
    EXPECT_EQ(tq::env::controlVariable("TQ_URL_OPENER"), nullptr);
    EXPECT_EQ(tq::env::controlVariable("TQ_NOT_SET_ANYWHERE"), nullptr);
    // For the whole process from then on, so in a process of its own.
    EXPECT_EXIT(
        {
            tq::env::ignoreUserControls();
            std::exit(tq::env::userControlsIgnored() && !tq::env::controlVariable("TQ_DEBUG_LOG") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The exit check ran in a child process, so these settings still count here and would reach
    // later tests.
    unsetenv("TQ_DEBUG_LOG");
    unsetenv("TQ_URL_OPENER");
}

} // namespace
