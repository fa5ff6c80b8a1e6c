// Private-profile files come from drivers, printers and users: any bytes must parse, and a
// rewrite must keep the file: a value written reads back, every other value stays, and every
// line it did not touch keeps its bytes; a change that cannot stick is refused.
#include "profile/Profile.h"
#include "system/System.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using tq::profile::ProfileFile;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "profile: %s\n", what);
        std::abort();
    }
}

// The name and value to write: taken from the file's own sections and keys when it has some,
// so that replacing is tried as well as adding.
struct Change {
    std::string section, key, value;
};

Change pickChange(const ProfileFile& f, std::size_t size)
{
    Change c{"Fuzz", "Key", "value " + std::to_string(size)};
    const auto sections = f.sections();
    if (!sections.empty() && size % 3 != 0) {
        c.section = sections[size % sections.size()];
        const auto keys = f.keys(c.section);
        if (!keys.empty() && size % 2 == 0)
            c.key = keys[size % keys.size()];
    }
    return c;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int codePage : {936, 1252}) {
        const ProfileFile before = ProfileFile::parse(bytes, codePage);
        for (const std::string& s : before.sections())
            for (const std::string& k : before.keys(s)) {
                (void)before.readIntegerOpt(s, k);
                (void)before.readDateTime(s, k);
            }
        // Nothing changed: the file is written back byte for byte.
        check(before.serialize() == bytes, "an unchanged file does not write back as it was");

        const Change c = pickChange(before, size);
        ProfileFile f = before;
        f.writeString(c.section, c.key, c.value);
        const std::string written = f.serialize();
        const ProfileFile back = ProfileFile::parse(written, codePage);
        if (back.encoding() != before.encoding())
            continue; // the save refuses this change; the check of that is the file's own test
        // A name with a line break in it is written with a blank instead: another name.
        const bool plainNames =
            c.section.find_first_of("\r\n") == std::string::npos && c.key.find_first_of("\r\n") == std::string::npos;
        if (!plainNames)
            continue;
        check(back.value(c.section, c.key) == c.value, "a value written does not read back");
        for (const std::string& s : before.sections())
            for (const std::string& k : before.keys(s)) {
                if (tq::sys::equalNoCase(s, c.section) && tq::sys::equalNoCase(k, c.key))
                    continue;
                check(back.value(s, k) == before.value(s, k), "a value the rewrite did not set changed");
            }
    }
    return 0;
}
