/*
 * Reads environment variables to find the temporary folder and the system language, and starts a
 * handler process for web addresses. A locale name leads to a language identifier, that to a code
 * page, and that to a name for iconv: "zh_TW.UTF-8" gives 0x0404, then 950, then "BIG5". The
 * language and code page lookups end in a default, so an unknown input still gets an answer. The
 * functions share no state of their own and can be called in any order.
 */
#include "system/System.h"

#include "debug/Debug.h"
#include "environment/Environment.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tq::sys {

std::string tempFolder()
{
    const char* t = std::getenv("TMPDIR");
    // Unset and empty both become "/tmp", so back() below never meets an empty string.
    std::string dir = (t && *t) ? t : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

namespace {

struct LocaleLang {
    const char* name; // language_TERRITORY, or a bare language that matches any territory
    std::uint16_t id;
};

// Exact language_territory entries first; bare languages after them catch the rest.
constexpr LocaleLang kLocaleLangs[] = {
    {"zh_CN", 0x0804}, {"zh_SG", 0x1004}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404}, {"ja_JP", 0x0411},
    {"ko_KR", 0x0412}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"de_DE", 0x0407},
    {"de_AT", 0x0C07}, {"de_CH", 0x0807}, {"fr_FR", 0x040C}, {"fr_CA", 0x0C0C}, {"es_ES", 0x0C0A}, {"it_IT", 0x0410},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816}, {"ru_RU", 0x0419}, {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"nl_NL", 0x0413},
    {"zh", 0x0804},    {"ja", 0x0411},    {"ko", 0x0412},    {"de", 0x0407},    {"fr", 0x040C},    {"es", 0x0C0A},
    {"it", 0x0410},    {"pt", 0x0416},    {"ru", 0x0419},    {"pl", 0x0415},    {"cs", 0x0405},    {"nl", 0x0413},
};

} // namespace

std::uint16_t langIdFromLocale(std::string_view locale)
{
    // Drop ".codeset" and "@modifier".
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    for (const LocaleLang& l : kLocaleLangs) {
        std::string_view n = l.name;
        // An entry with a territory must equal the whole name, while a bare one is compared with
        // the part before "_". So "de_AT" stops at its own entry, and "de_LU" runs on to "de" and
        // gives 0x0407.
        if (n.find('_') != std::string_view::npos ? base == n : base.substr(0, base.find('_')) == n)
            return l.id;
    }
    return 0x0409;
}

std::uint16_t systemDefaultLangId()
{
    // The first variable that is not empty decides, even when its locale is unknown: LC_ALL=C
    // gives 0x0409 although LANG says ja_JP.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v)
            return langIdFromLocale(v);
    }
    return 0x0409;
}

int ansiCodePage(std::uint16_t langId)
{
    switch (langId) {
    case 0x0804:
    case 0x1004:
        return 936;
    case 0x0404:
    case 0x0C04:
    case 0x1404:
        return 950;
    case 0x0411:
        return 932;
    default:
        return 1252;
    }
}

const char* iconvNameOfCodePage(int codePage)
{
    switch (codePage) {
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    case 932:
        return "CP932";
    default:
        return "CP1252";
    }
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    // Taking unsigned char keeps the argument in the range std::tolower accepts. Bytes from 0x80
    // up skip it, so parts of multibyte characters are not changed by the C locale.
    auto lower = [](unsigned char c) { return c < 0x80 ? std::tolower(c) : c; };
    // The sizes are compared first because std::equal reads as many bytes of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

bool openWebAddress(const std::string& url)
{
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        debug::line("openWebAddress: refused address that is not http or https: " + url);
        return false;
    }
    // The address goes to xdg-open as one argument; no shell ever sees it.
    const char* opener = env::controlVariable("TQ_URL_OPENER");
    std::string prog = opener ? opener : "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) {
        debug::line("openWebAddress: cannot start " + prog);
        return false;
    }
    // Some openers run the browser in the foreground until it closes; the caller is the
    // user-interface thread, so the opener is reaped on a thread of its own.
    std::thread([pid, prog] {
        // Stays 0 if waitpid fails for a reason other than an interruption, and the test below
        // then reads it as a normal exit and logs nothing.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            debug::line("openWebAddress: " + prog + " failed to open the address");
    }).detach();
    // Says only that the process was started; a failure of the opener itself reaches the debug log
    // later, from the waiting thread.
    return true;
}

} // namespace tq::sys
