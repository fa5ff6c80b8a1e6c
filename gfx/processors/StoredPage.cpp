/*
 * Keeps page rows for later rendering and hands them back as a page. Make, Adopt and Borrow each
 * fill a StoredPage in one state: compressed, raw copy, adopted or borrowed. Own moves a borrowed
 * page to an owned state, and StoredPageView checks the same fields to find the rows again. Rows
 * are held from their lowest address upwards, so the view has to undo that step for a negative
 * pitch. Running out of memory shows as null, false or a view that is not valid.
 */
#include "processors/StoredPage.h"

#include <zlib.h>

#include <cstring>
#include <new>

namespace tq::gfx {
namespace {

// First byte of the rows as they lie in memory (pitch may be negative).
const std::uint8_t* rowsStart(const PageImage& page)
{
    if (page.pitch >= 0 || page.height == 0)
        return page.bits;
    // With a negative pitch the last row has the lowest address: height 3 and pitch -100 give bits
    // - 200.
    return page.bits + std::int64_t(page.height - 1) * page.pitch;
}

bool compress(const std::uint8_t* source, std::uint64_t size, std::vector<std::uint8_t>& out)
{
    // zlib's avail_in is an unsigned int, so a larger page cannot go in by one call.
    if (size > 0xFFFFFFFFull)
        return false;
    z_stream stream{};
    if (deflateInit(&stream, 1) != Z_OK)
        return false;
    try {
        // deflateBound gives room for the worst case, so one deflate call with Z_FINISH can end
        // the stream.
        out.resize(deflateBound(&stream, uLong(size)));
    } catch (const std::bad_alloc&) {
        deflateEnd(&stream);
        return false;
    }
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = uInt(size);
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    out.resize(produced);
    out.shrink_to_fit();
    return true;
}

} // namespace

std::unique_ptr<StoredPage> StoredPage::Make(const PageImage& page, bool compressRows)
{
    std::unique_ptr<StoredPage> stored(new (std::nothrow) StoredPage);
    if (!stored)
        return nullptr;
    stored->header = page;
    stored->header.bits = nullptr;
    const std::uint64_t size = page.ByteSize();
    const std::uint8_t* source = rowsStart(page);
    if (size > 0 && !source)
        return nullptr;
    if (compressRows && size > 0 && compress(source, size, stored->data)) {
        stored->compressedSize = stored->data.size();
        return stored;
    }
    // A failed compress may have left data resized; assign replaces it whole.
    stored->compressedSize = 0;
    try {
        stored->data.assign(source, source + size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return stored;
}

std::unique_ptr<StoredPage> StoredPage::Adopt(const PageImage& page, std::unique_ptr<std::uint8_t[]> rows,
                                              bool compressRows)
{
    // rows stays alive until Make has copied from the page, and is freed on return.
    if (!rows || rowsStart(page) != rows.get() || (compressRows && page.ByteSize() > 0))
        return Make(page, compressRows);
    std::unique_ptr<StoredPage> stored(new (std::nothrow) StoredPage);
    if (!stored)
        return nullptr;
    stored->header = page;
    stored->header.bits = nullptr;
    stored->adopted = std::move(rows);
    return stored;
}

std::unique_ptr<StoredPage> StoredPage::Borrow(const PageImage& page, bool keep)
{
    std::unique_ptr<StoredPage> stored(new (std::nothrow) StoredPage);
    if (!stored)
        return nullptr;
    stored->header = page;
    stored->header.bits = nullptr;
    stored->borrowed = rowsStart(page);
    stored->keep = keep;
    if (page.ByteSize() > 0 && !stored->borrowed)
        return nullptr;
    return stored;
}

bool StoredPage::Own(std::vector<std::uint8_t>& spare)
{
    if (!borrowed)
        return true;
    const std::uint8_t* source = borrowed;
    // Cleared first, so that a failure below cannot leave the view reading the surface.
    borrowed = nullptr;
    const std::uint64_t size = header.ByteSize();
    if (keep && size > 0 && compress(source, size, data)) {
        compressedSize = data.size();
        return true;
    }
    compressedSize = 0;
    try {
        // The swap brings in spare's capacity, which assign can fill without a new allocation.
        data.swap(spare);
        data.assign(source, source + size);
    } catch (const std::bad_alloc&) {
        data = {}; // the view of the page fails: nothing is printed from lost rows
        return false;
    }
    return true;
}

std::uint64_t StoredPage::RawSize() const
{
    if (adopted)
        return header.ByteSize();
    return compressedSize == 0 ? data.size() : 0;
}

StoredPageView::StoredPageView(const StoredPage& stored)
    : m_page(stored.header)
{
    const std::uint64_t size = stored.header.ByteSize();
    const std::uint8_t* rows = nullptr;
    if (stored.borrowed) {
        rows = stored.borrowed;
    } else if (stored.adopted) {
        rows = stored.adopted.get();
    } else if (stored.compressedSize == 0) {
        // After a failed Own data is empty, so the sizes differ and the view stays not valid.
        if (stored.data.size() != size)
            return;
        rows = stored.data.data();
    } else {
        if (size > 0xFFFFFFFFull)
            return;
        try {
            m_inflated.resize(size);
        } catch (const std::bad_alloc&) {
            return;
        }
        uLongf length = uLongf(size);
        if (uncompress(m_inflated.data(), &length, stored.data.data(), uLong(stored.compressedSize)) != Z_OK ||
            length != size)
            return;
        rows = m_inflated.data();
    }
    // Rows were copied as they lie in memory; a negative pitch starts at the last block row.
    auto* start = const_cast<std::uint8_t*>(rows);
    // The reverse of rowsStart: height 3 and pitch -100 give start + 200.
    m_page.bits = (m_page.pitch >= 0 || m_page.height == 0)
                      ? start
                      : start + std::int64_t(m_page.height - 1) * -std::int64_t(m_page.pitch);
    m_valid = true;
}

} // namespace tq::gfx
