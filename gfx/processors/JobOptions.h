#pragma once
// The options every document processor reads from the option text.
#include "processors/OptionMap.h"

#include <cstdint>
#include <string>

namespace tq::gfx {

struct JobOptions {
    std::uint8_t duplex = 0; // 0 one-sided, 1 and 2 two-sided
    bool collate = false;
    std::uint16_t nup = 1;
    std::uint16_t copies = 1;
    std::uint16_t scale = 100;
    double gamma = 1.0;
    std::string text; // the whole option text

    void Reset() { *this = JobOptions{}; }
    // Reads the common keys present in map; absent keys keep their values. Collate is
    // cleared when copies is below 2.
    void Read(const OptionMap& map);
};

} // namespace tq::gfx
