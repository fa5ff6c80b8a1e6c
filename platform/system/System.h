#pragma once
// Temporary folder, system default language, opening web addresses, comparing names and the
// CPUs the process may use.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tq::sys {

// TMPDIR when set and not empty, else "/tmp"; always ends in "/".
std::string tempFolder();

// The temporary folder as the Windows temporary path is found, where the graphics module and
// the tools keep their logs and page dumps: TMP, else TMPDIR (the first set and not empty),
// without trailing slashes; else "/tmp".
std::string tempPath();

// Windows language identifier of the system default language, from the locale
// (LC_ALL, then LC_MESSAGES, then LANG). Unknown locales give 0x0409.
std::uint16_t systemDefaultLangId();

// Language identifier of a locale name such as "zh_CN.UTF-8" or "ja_JP"; 0x0409 when unknown.
std::uint16_t langIdFromLocale(std::string_view locale);

// ANSI code page of a language: 936, 950, 932, else 1252.
int ansiCodePage(std::uint16_t langId);

// iconv name of an ANSI code page.
const char* iconvNameOfCodePage(int codePage);

// Opens an http or https address with the system's handler (xdg-open) without waiting for
// it; true when the handler was started. Any other scheme is refused with a debug line and
// false, since addresses can come from files or printers.
bool openWebAddress(const std::string& url);

// Comparisons that ignore the case of ASCII letters; any other byte compares exactly.
bool equalNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// The CPUs this process may run on (its affinity mask), not the machine's: a job pinned to one
// CPU gains nothing from a second thread. At least 1.
unsigned usableCpus();

// Runs band(i) for i = 0 .. bands - 1 at once: band 0, and any band no thread could be started
// for, on the calling thread; returns when all have run. For work whose bands do not wait for
// each other.
void runBands(unsigned bands, const std::function<void(unsigned)>& band);

// Asks the system to fault a page-sized block in by large pages where it offers them: thousands
// of small page faults less at its first touch. A hint only.
void adviseLargePages(void* memory, std::size_t size);

} // namespace tq::sys
