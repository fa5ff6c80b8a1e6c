// Private-profile files come from drivers, printers and users: any bytes must parse.
#include "profile/Profile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int codePage : {936, 1252}) {
        tq::profile::ProfileFile f = tq::profile::ProfileFile::parse(bytes, codePage);
        for (const std::string& s : f.sections())
            for (const std::string& k : f.keys(s)) {
                (void)f.readIntegerOpt(s, k);
                (void)f.readDateTime(s, k);
            }
        f.writeString("Fuzz", "Key", "value");
        (void)f.serialize();
    }
    return 0;
}
