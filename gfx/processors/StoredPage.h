#pragma once
// A page kept by a document processor: its header and the pixel rows, either compressed
// with zlib (compressedSize > 0), as a raw copy, or still in the device's surface (borrowed)
// until the surface is drawn again.
#include "common/PageImage.h"
#include "pass/PassPage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tq::gfx {

struct StoredPage {
    PageImage header; // bits unused; see View
    std::vector<std::uint8_t> data;
    std::unique_ptr<std::uint8_t[]> adopted; // raw rows taken over by Adopt; data is empty then
    std::uint64_t compressedSize = 0;
    std::uint32_t number = 0; // page number in the document
    // The rows' first byte in memory while they lie in the surface; data is empty meanwhile.
    const std::uint8_t* borrowed = nullptr;
    bool keep = false; // compressed once it owns its rows
    // What the page's printing sent after its header, kept for copies that send the same.
    std::vector<std::uint8_t> output;
    bool outputGrey = false;
    // The head passes its printing sent, kept for copies that send the same.
    KeptPasses passes;

    // Copies the rows (height x pitch bytes); compress asks for zlib level 1 and falls back
    // to a raw copy when compression fails. Null when memory runs out.
    static std::unique_ptr<StoredPage> Make(const PageImage& page, bool compress);
    // Takes rows made for the store (page.bits is rows.get(), allocated with new[]) instead of
    // copying them; compressed and freed as Make would compress. Null when memory runs out.
    static std::unique_ptr<StoredPage> Adopt(const PageImage& page, std::unique_ptr<std::uint8_t[]> rows,
                                             bool compress);
    // Refers to the rows where they lie; Own must be called before they change.
    static std::unique_ptr<StoredPage> Borrow(const PageImage& page, bool keep);
    // Takes a copy of borrowed rows (compressed when kept; a raw copy reuses spare's memory).
    // False when memory runs out; the page is then empty.
    bool Own(std::vector<std::uint8_t>& spare);
    // Bytes of the raw rows held (0 while borrowed or compressed).
    std::uint64_t RawSize() const;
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
