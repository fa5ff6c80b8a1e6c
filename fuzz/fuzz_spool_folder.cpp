// The local spooler's files are written by users and tools: any printers.ini must list its
// printers by the profile rules, and a value set in any printer data file must read back while
// every other value of the file stays as it was; a set that cannot stick reports a failure
// and leaves the file alone.
#include "profile/Profile.h"
#include "spooler/PrinterDataStore.h"
#include "spooler/SpoolFolder.h"
#include "spooler/Spooler.h"
#include "system/System.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tq::spooler;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "spool folder: %s\n", what);
        std::abort();
    }
}

const std::string& folder()
{
    // The folder is made once per process and its files are overwritten by each input. The string
    // is never deleted, so the reference stays valid until exit.
    static const std::string* dir = [] {
        char name[] = "/tmp/fuzz-spool-XXXXXX";
        check(::mkdtemp(name) != nullptr, "no temporary folder");
        return new std::string(name);
    }();
    return *dir;
}

void writeFile(const std::string& path, std::string_view bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // anything reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The result code takes part in the comparison, so a value that could not be read must go on
// failing in the same way.
struct Value {
    std::uint32_t result = 0, type = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Value&) const = default;
};

Value get(const PrinterDataStore& store, const std::string& name)
{
    Value v;
    std::vector<std::uint8_t> buffer(PrinterDataStore::maxValueBytes() + 16);
    std::uint32_t needed = 0;
    v.result = store.get(name, &v.type, buffer, &needed);
    // The length is used only after a success; a failed read leaves the bytes empty.
    if (v.result == ERROR_SUCCESS)
        v.bytes.assign(buffer.begin(), buffer.begin() + needed);
    return v;
}

void checkPrinters(std::string_view bytes)
{
    writeFile(folder() + "/printers.ini", bytes);
    const auto printers = readPrinters(folder());
    for (const LocalPrinter& p : printers) {
        const auto found = findPrinter(folder(), p.name);
        check(found.has_value(), "a listed printer is not found by its name");
        // The first section of a name wins.
        for (const LocalPrinter& q : printers) {
            // Finds the first listed entry of that name, ignoring case, and stops there. If Laser
            // and LASER are both listed, looking up either must give the first one's port, driver,
            // device and attributes.
            if (!tq::sys::equalNoCase(q.name, p.name))
                continue;
            check(found->port == q.port && found->driver == q.driver && found->device == q.device &&
                      found->attributes == q.attributes,
                  "a printer is found with another section's values");
            break;
        }
    }
}

void checkPrinterData(std::string_view bytes, std::size_t size)
{
    const std::string file = folder() + "/data.ini";
    writeFile(file, bytes);
    const PrinterDataStore store(file);
    const auto ini = tq::profile::ProfileFile::load(file);
    // Every value is read before the set, as this is the only record of what must stay the same.
    std::map<std::string, Value> before;
    for (const std::string& key : ini.keys("PrinterData"))
        before[key] = get(store, key);

    // Replace a value the file has, or add one.
    std::string name = "TimeData";
    // An even size replaces a value: size 10 with 4 values picks index 2 in the map's order. An
    // odd size, or a file with no values, uses the fixed name.
    if (!before.empty() && size % 2 == 0)
        name = std::next(before.begin(), std::ptrdiff_t(size % before.size()))->first;
    // The zero in the middle and the 0xFF at the end must come back unchanged, so storage that
    // stops at a zero would be noticed.
    const std::vector<std::uint8_t> value = {std::uint8_t(size), 0x00, 0x7F, 0xFF};
    // The string type is given the same bytes, without a terminator, and still has to return
    // exactly those four.
    const std::uint32_t type = size % 3 == 0 ? REG_SZ : REG_BINARY;
    const std::uint32_t result = store.set(name, type, value);
    if (result != ERROR_SUCCESS) {
        // Compares the raw file, not its values, so even a rewrite with the same meaning counts as
        // a change.
        check(readFile(file) == bytes, "a set that failed changed the file");
        return;
    }
    const Value back = get(store, name);
    check(back.result == ERROR_SUCCESS && back.type == type && back.bytes == value, "a value set does not read back");
    // Keys that differ from the set name only in case are skipped, since they count as the same
    // name.
    for (const auto& [key, old] : before)
        if (!tq::sys::equalNoCase(key, name))
            check(get(store, key) == old, "a value that was not set changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Both checks get the same bytes but write separate files, so neither depends on the other
    // having run.
    checkPrinters(bytes);
    checkPrinterData(bytes, size);
    return 0;
}
