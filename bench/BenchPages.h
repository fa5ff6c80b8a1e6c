#pragma once
// The benchmark pages every bench measures: invoice.ppm and receipt.ppm from
// shared/pages/make-pages, in a folder given by --pages=DIR or TQ_BENCH_PAGES.
#include "common/PageImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tq::bench {

inline constexpr const char* kPageNames[] = {"invoice", "receipt"};

// --pages=DIR, taken out of the arguments so the benchmark library never sees it, else
// TQ_BENCH_PAGES; empty when neither names a folder.
std::string PagesFolder(int& argc, char** argv);

// A page in the surface's layout: 24-bit blue, green, red rows, top first, stride rounded to
// 4 bytes, 600 dpi.
struct RgbPage {
    std::vector<std::uint8_t> pixels;
    gfx::PageImage image;
};

// folder/name.ppm.
std::string PagePath(const std::string& folder, const char* name);

// Loads folder/name.ppm; says which page is skipped, and why, when there is none to load.
bool LoadPage(const std::string& folder, const char* name, RgbPage& page);

} // namespace tq::bench
