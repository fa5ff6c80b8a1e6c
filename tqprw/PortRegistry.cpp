/*
 * Gives printers stable port names by matching them against a text file of earlier names and
 * writing the merged result back. PortRegistry::assign drives it: it opens and locks the file,
 * then readAll, parse and name run in turn, and writeAll follows only when the text has changed.
 * The exclusive lock spans the whole read, match and write, so two programs cannot hand out the
 * same free number at once. If a step fails, the printers are numbered by their position instead.
 */
#include "PortRegistry.h"

#include "device/DevicePath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tqprw {

namespace {

constexpr const char* kPortPrefix = "USB";
constexpr const char* kRegistryName = ".usb-ports";
constexpr std::size_t kMaxRegistryBytes = 1 << 20;

struct Entry {
    unsigned number;
    std::string devicePath;
};

// Takes the prefix and one or more digits, so "USB1" and "USB001" both give 1. Zero is refused,
// which leaves 1 as the lowest number.
std::optional<unsigned> portNumber(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 3, kPortPrefix) != 0)
        return std::nullopt;
    unsigned n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        // The limit is tested before the multiplication, so n ends at 999999 at most and cannot
        // overflow. "USB1000000" fails at its last digit, when n is already 100000.
        if (name[i] < '0' || name[i] > '9' || n > 99999)
            return std::nullopt;
        n = n * 10 + unsigned(name[i] - '0');
    }
    return n == 0 ? std::nullopt : std::optional<unsigned>(n);
}

// Lines without "=" or with a bad name are skipped, and so disappear at the next rewrite. The
// split is at the first "=", so a path may contain others.
std::vector<Entry> parse(const std::string& text)
{
    std::vector<Entry> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        if (auto n = portNumber(line.substr(0, eq)))
            entries.push_back({*n, line.substr(eq + 1)});
    }
    return entries;
}

// The device's node still exists: a socket left by a printer that stopped counts, so its
// name stays reserved until the socket is removed.
bool nodeExists(const std::string& devicePath)
{
    struct stat info {};
    return ::lstat(tq::device::nodeOfPath(devicePath).c_str(), &info) == 0;
}

bool readAll(int fd, std::string& text)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(chunk, std::size_t(n));
        if (text.size() > kMaxRegistryBytes)
            return false;
    }
}

bool writeAll(int fd, const std::string& text)
{
    // readAll leaves the offset at the end of the file, so without the seek the new text would
    // follow a gap of zero bytes.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// Matches each printer to an entry (its path first, then its ids and serial), numbers the
// new ones, and returns the entries to keep.
std::vector<Entry> name(std::vector<PrinterEntry>& printers, const std::vector<Entry>& known)
{
    std::vector<std::optional<unsigned>> numbers(printers.size());
    std::set<std::size_t> taken; // entries matched
    // Gives each printer without a number the first matching entry not yet taken, so one entry
    // never names two printers.
    auto match = [&](auto same) {
        for (std::size_t p = 0; p < printers.size(); ++p) {
            if (numbers[p])
                continue;
            for (std::size_t e = 0; e < known.size(); ++e)
                if (!taken.count(e) && same(printers[p].devicePath, known[e].devicePath)) {
                    numbers[p] = known[e].number;
                    taken.insert(e);
                    break;
                }
        }
    };
    // The exact pass covers all printers before the looser one starts; otherwise a printer early
    // in the list could take the entry of a later one whose path matches exactly.
    match([](const std::string& a, const std::string& b) { return a == b; });
    match([](const std::string& a, const std::string& b) { return tq::device::sameDevice(a, b); });

    std::vector<Entry> kept;
    std::set<unsigned> used;
    // Unlisted devices claim their numbers before the listed ones. The insert comes last in the
    // test, so only an entry that is kept uses up a number.
    for (std::size_t e = 0; e < known.size(); ++e)
        if (!taken.count(e) && nodeExists(known[e].devicePath) && used.insert(known[e].number).second)
            kept.push_back(known[e]);
    for (std::size_t p = 0; p < printers.size(); ++p) {
        if (numbers[p] && !used.insert(*numbers[p]).second)
            numbers[p].reset(); // two entries with one number: the file was edited by hand
    }
    // With 1 and 3 in use, two new printers get 2 and 4.
    unsigned next = 1;
    for (std::size_t p = 0; p < printers.size(); ++p) {
        if (!numbers[p]) {
            while (used.count(next))
                ++next;
            numbers[p] = next;
            used.insert(next);
        }
        printers[p].portName = portNameOf(*numbers[p]);
        // The current path is stored, so a device matched on another node is found by the exact
        // pass next time.
        kept.push_back({*numbers[p], printers[p].devicePath});
    }
    // A fixed order keeps a mere change in listing order from altering the text, which lets assign
    // skip the write.
    std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.number < b.number; });
    return kept;
}

} // namespace

std::string portNameOf(unsigned number)
{
    constexpr std::size_t kDigits = 3;
    const std::string digits = std::to_string(number);
    // Pads to three digits without cutting longer numbers: 7 gives USB007, 1234 gives USB1234.
    return kPortPrefix + std::string(digits.size() < kDigits ? kDigits - digits.size() : 0, '0') + digits;
}

std::string registryFileIn(const std::string& virtualPrinterFolder)
{
    return virtualPrinterFolder + "/" + kRegistryName;
}

bool PortRegistry::assign(std::vector<PrinterEntry>& printers) const
{
    const int fd = ::open(m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    std::string text;
    bool ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 && readAll(fd, text);
    if (ok) {
        const std::vector<Entry> kept = name(printers, parse(text));
        std::string out;
        for (const Entry& e : kept)
            out += portNameOf(e.number) + "=" + e.devicePath + "\n";
        if (out != text)
            ok = writeAll(fd, out);
    }
    if (fd >= 0)
        ::close(fd); // releases the lock
    // After a failed write the printers already carry registry names; these are replaced too, so
    // all names follow the listing order.
    if (!ok) {
        for (std::size_t i = 0; i < printers.size(); ++i)
            printers[i].portName = portNameOf(unsigned(i + 1));
    }
    return ok;
}

} // namespace tqprw
