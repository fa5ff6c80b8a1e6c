/*
 * Checks the system helpers by changing the process environment or CPU affinity, calling one
 * helper and comparing its answer, mostly from small case tables. Environment and affinity outlive
 * a test body, so each test that changes them unsets or restores them before it ends. The last two
 * tests go through a real child process, chosen by TQ_URL_OPENER, instead of a browser.
 */
#include "debug/Debug.h"
#include "system/System.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

// An empty TMPDIR counts the same as an unset one and gives "/tmp/", and a slash that is already
// there is not doubled.
TEST(System, TempFolderAlwaysEndsInSlash)
{
    struct Case {
        const char* tmpdir;
        const char* expected;
    };
    for (Case c :
         {Case{"/var/tmp", "/var/tmp/"}, Case{"/var/tmp/", "/var/tmp/"}, Case{"", "/tmp/"}, Case{nullptr, "/tmp/"}}) {
        // A null entry means the variable is absent, which setenv cannot express.
        if (c.tmpdir)
            setenv("TMPDIR", c.tmpdir, 1);
        else
            unsetenv("TMPDIR");
        EXPECT_EQ(tq::sys::tempFolder(), c.expected);
    }
    unsetenv("TMPDIR");
}

// The logs of the graphics module and of tqink-render are found here: TMP wins over TMPDIR.
TEST(System, TempPathTakesTmpThenTmpdir)
{
    struct Case {
        const char* tmp;
        const char* tmpdir;
        const char* expected;
    };
    // Null removes the variable, so one table can tell "empty" from "not set".
    auto put = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
    const char* savedTmp = std::getenv("TMP");
    const char* savedTmpdir = std::getenv("TMPDIR");
    // The values are copied before the first put, because setenv and unsetenv may invalidate what
    // getenv returned. Afterwards the saved pointers serve only to tell set from unset.
    const std::string tmp = savedTmp ? savedTmp : "", tmpdir = savedTmpdir ? savedTmpdir : "";
    // Trailing slashes are dropped, so "/t1//" gives "/t1", but a lone "/" stays. An empty TMP is
    // passed over, so {"", "/t2/"} gives "/t2", and with neither usable the answer is "/tmp".
    for (Case c : {Case{"/t1", "/t2", "/t1"}, Case{"/t1//", nullptr, "/t1"}, Case{"", "/t2/", "/t2"},
                   Case{nullptr, "/t2", "/t2"}, Case{"/", nullptr, "/"}, Case{nullptr, "", "/tmp"},
                   Case{nullptr, nullptr, "/tmp"}}) {
        put("TMP", c.tmp);
        put("TMPDIR", c.tmpdir);
        EXPECT_EQ(tq::sys::tempPath(), c.expected) << (c.tmp ? c.tmp : "-") << " " << (c.tmpdir ? c.tmpdir : "-");
    }
    put("TMP", savedTmp ? tmp.c_str() : nullptr);
    put("TMPDIR", savedTmpdir ? tmpdir.c_str() : nullptr);
}

// A job's threads are counted from the CPUs it may run on: pinned to one, it starts none.
TEST(System, UsableCpusFollowTheAffinity)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(tq::sys::usableCpus(), unsigned(CPU_COUNT(&allowed)));
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the first CPU this thread is already allowed, not simply CPU 0: inside a container or
    // under taskset CPU 0 may be excluded, and the pinning would then fail.
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(tq::sys::usableCpus(), 1u);
    // The old mask goes back so that later tests in this process are not left on one CPU.
    EXPECT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}

TEST(System, LanguageFromLocale)
{
    struct Case {
        const char* locale;
        std::uint16_t id;
    };
    // The encoding after the dot and the modifier after "@" play no part. "C", "POSIX" and an
    // unknown locale fall back to 0x0409, and a bare "zh" counts as zh_CN.
    for (Case c : {Case{"zh_CN.UTF-8", 0x0804}, Case{"zh_TW.UTF-8", 0x0404}, Case{"zh_HK.UTF-8", 0x0C04},
                   Case{"ja_JP.eucJP", 0x0411}, Case{"en_US.UTF-8", 0x0409}, Case{"de_DE@euro", 0x0407},
                   Case{"C", 0x0409}, Case{"POSIX", 0x0409}, Case{"xx_YY", 0x0409}, Case{"zh", 0x0804}})
        EXPECT_EQ(tq::sys::langIdFromLocale(c.locale), c.id) << c.locale;

    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(tq::sys::systemDefaultLangId(), 0x0411); // LC_ALL wins
    // LC_MESSAGES goes too, so that only LANG is left to decide the next answer.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(tq::sys::systemDefaultLangId(), 0x0804);
    unsetenv("LANG");
    EXPECT_EQ(tq::sys::systemDefaultLangId(), 0x0409);
}

// The ids are those that zh_CN, zh_HK, ja_JP and en_US map to in the locale test above.
TEST(System, CodePages)
{
    EXPECT_EQ(tq::sys::ansiCodePage(0x0804), 936);
    EXPECT_EQ(tq::sys::ansiCodePage(0x0C04), 950);
    EXPECT_EQ(tq::sys::ansiCodePage(0x0411), 932);
    EXPECT_EQ(tq::sys::ansiCodePage(0x0409), 1252);
}

TEST(System, OpensOnlyWebAddresses)
{
    // "true" stands in for the desktop's opener so nothing is really opened.
    setenv("TQ_URL_OPENER", "true", 1);
    // The capture has to exist before the calls whose log lines it is asked about below.
    tq::debug::DebugCapture capture;
    EXPECT_TRUE(tq::sys::openWebAddress("https://example.org/help"));
    EXPECT_TRUE(tq::sys::openWebAddress("HTTP://example.org"));
    // The refused ones cover a local file, a script, a plain path, text that looks like a command
    // option, and a network scheme other than http or https.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e foo", "ftp://x"})
        EXPECT_FALSE(tq::sys::openWebAddress(bad)) << bad;
    EXPECT_TRUE(capture.contains("refused"));
    unsetenv("TQ_URL_OPENER");
}

// An opener that keeps running until the browser closes must not hold up the caller: this one
// records its argument and ends only once the caller has got its answer (or gives up).
TEST(System, WebAddressOpenerRunsWithoutBlockingTheCaller)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    const std::string opener = (dir / "opener").string();
    {
        // The inner block closes the file before it is run: the text must be flushed, and Linux
        // refuses to execute a file still open for writing. The script waits at most 100 times
        // 0.05 seconds, about 5 seconds, for "answered".
        std::ofstream script(opener);
        script << "#!/bin/sh\n"
               << "printf '%s' \"$1\" > '" << (dir / "url").string() << "'\n"
               << "i=0\n"
               << "while [ ! -e '" << (dir / "answered").string()
               << "' ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
               << "[ -e '" << (dir / "answered").string() << "' ] && touch '" << (dir / "released").string() << "'\n";
    }
    // A file made by ofstream has no execute permission of its own.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    setenv("TQ_URL_OPENER", opener.c_str(), 1);

    // The "&", the space and the ";" would split or cut the address if it passed through a shell
    // unquoted.
    const std::string url = "https://example.org/help?a=1&b=two words;x";
    EXPECT_TRUE(tq::sys::openWebAddress(url));
    // Written only after the call has returned. Had the call waited for the opener, the script
    // would have run out its 5 seconds and never made "released".
    std::ofstream(dir / "answered").put('\n');
    EXPECT_TRUE(
        tq::test::waitUntil([&] { return std::filesystem::exists(dir / "released"); }, std::chrono::seconds(20)));
    // The script writes "url" before it starts waiting, so the file is complete once "released"
    // exists.
    std::ifstream in(dir / "url");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), url); // one argument, unchanged
    unsetenv("TQ_URL_OPENER");
}

} // namespace
