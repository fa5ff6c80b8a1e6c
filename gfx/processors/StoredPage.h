#pragma once
// A page kept by a document processor: its header and the pixel rows, either compressed
// with zlib (compressedSize > 0) or as a raw copy.
#include "common/PageImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tq::gfx {

struct StoredPage {
    PageImage header;  // bits unused; see View
    std::vector<std::uint8_t> data;
    std::uint64_t compressedSize = 0;
    std::uint32_t number = 0;  // page number in the document

    // Copies the rows (height x pitch bytes); compress asks for zlib level 1 and falls back
    // to a raw copy when compression fails. Null when memory runs out.
    static std::unique_ptr<StoredPage> Make(const PageImage& page, bool compress);
};

// A page to render made from a stored page: bits point into the raw copy or into a buffer
// inflated for this view and freed with it.
class StoredPageView {
public:
    // Empty (Valid false) when the stored rows cannot be inflated to height x pitch bytes.
    explicit StoredPageView(const StoredPage& stored);
    bool Valid() const { return m_valid; }
    const PageImage& Page() const { return m_page; }

private:
    PageImage m_page;
    std::vector<std::uint8_t> m_inflated;
    bool m_valid = false;
};

} // namespace tq::gfx
