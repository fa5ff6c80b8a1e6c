#include "dcraster/RasterObjectWriter.h"

#include "dcraster/DcRasterEncoder.h"
#include "common/GfxLog.h"
#include "dcraster/PageRows.h"

#include <algorithm>
#include <string>

namespace tq::gfx {
namespace {

// Printer reset and the universal exit that starts the first page of a job.
constexpr std::uint8_t kReset[] = {0x1B, 0x45};                                           // ESC E
constexpr std::uint8_t kUniversalExit[] = {0x1B, '%', '-', '1', '2', '3', '4', '5', 'X'}; // ESC %-12345X
constexpr std::uint8_t kEndPage[] = {0x1B, 0x0C};                                         // ESC FF

// Page header commands; the values follow each prefix.
constexpr std::uint8_t kLastPage[] = {0x1B, 0x26, 0x6C, 0x4C};    // ESC & l L n: 0 last page, 1 more follow
constexpr std::uint8_t kDuplex[] = {0x1B, 0x26, 0x6C, 0x53};      // ESC & l S n: two-sided mode
constexpr std::uint8_t kResolution[] = {0x1B, 0x2A, 0x74, 0x52};  // ESC * t R x16 y16: dpi
constexpr std::uint8_t kWidth[] = {0x1B, 0x2A, 0x72, 0x53};       // ESC * r S w16: pixels
constexpr std::uint8_t kHeight[] = {0x1B, 0x2A, 0x72, 0x54};      // ESC * r T h16: rows
constexpr std::uint8_t kCompression[] = {0x1B, 0x2A, 0x62, 0x4D}; // ESC * b M m: method
constexpr std::uint8_t kQuality[] = {0x1B, 0x2A, 0x74, 0x72};     // ESC * t r q: print quality
constexpr std::uint8_t kGrey[] = {0x1B, 0x26, 0x62, 0x4D};        // ESC & b M g: 1 grey, 0 colour
constexpr std::uint8_t kCopies[] = {0x1B, 0x26, 0x6C, 0x58};      // ESC & l X c k16: collate, copies
constexpr std::uint8_t kDataLength[] = {0x1B, 0x2A, 0x62, 0x57};  // ESC * b W n32: inline data bytes
constexpr std::uint8_t kCompressionDcRaster = 2;

// A record: "RasterObject.Data#" decimal length "=" data ";".
constexpr char kRecordPrefix[] = "RasterObject.Data#";
constexpr char kRecordEquals = '=';
constexpr char kRecordEnd = ';';

void Append(std::vector<std::uint8_t>& out, const std::uint8_t* bytes, std::size_t count)
{
    out.insert(out.end(), bytes, bytes + count);
}

template <std::size_t N> void Append(std::vector<std::uint8_t>& out, const std::uint8_t (&bytes)[N])
{
    Append(out, bytes, N);
}

void AppendLE16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void AppendLE32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    AppendLE16(out, value & 0xFFFF);
    AppendLE16(out, value >> 16);
}

void AppendRecord(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t count)
{
    const std::string head = kRecordPrefix + std::to_string(count) + kRecordEquals;
    Append(out, reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
    Append(out, data, count);
    out.push_back(static_cast<std::uint8_t>(kRecordEnd));
}

std::uint8_t DuplexMode(std::uint8_t duplex)
{
    return duplex == 1 ? 2 : duplex == 2 ? 1 : 0;
}

} // namespace

RasterObjectWriter::RasterObjectWriter(const JobParams& params, const PageImage& page)
    : CommandWriter(params.deviceXRes, params.deviceYRes, page.xdpi, page.ydpi, params.write, params.writeContext)
    , width(page.width)
    , height(page.height)
{
}

RasterObjectWriter::~RasterObjectWriter() = default;

void RasterObjectWriter::StartPage()
{
}

void RasterObjectWriter::EndPage()
{
    CommandWriter::Send(kEndPage, sizeof kEndPage);
}

void RasterObjectWriter::SendReset()
{
    if (!firstPage)
        return;
    std::vector<std::uint8_t> reset;
    Append(reset, kReset);
    Append(reset, kUniversalExit);
    Send(reset);
    firstPage = false;
}

bool RasterObjectWriter::RenderPage(const PageImage& page)
{
    SendReset();
    m_pending.clear();
    return EncodeImage(page);
}

void RasterObjectWriter::ReplayPage(const std::vector<std::uint8_t>& image)
{
    SendReset();
    m_pending.clear();
    SendPageHeader({}, {}, {});
    // Records are cut at the same offsets of the image however its bytes arrive.
    for (std::size_t at = 0; at < image.size(); at += kRecordBlock)
        AppendPending(image.data() + at, std::min(kRecordBlock, image.size() - at));
    FlushPending(true);
}

bool RasterObjectWriter::EncodeImage(const PageImage& page)
{
    // The image is as wide as the page rounded up to 4; the extra columns stay 0.
    const std::uint32_t imageWidth = (page.width + 3) & ~3u;
    auto output = [this](std::size_t count, const std::uint8_t* bytes) { AppendPending(bytes, count); };
    auto encoder = DcRasterEncoder::Create(static_cast<int>(imageWidth), static_cast<int>(page.height),
                                           grey ? DcRasterEncoder::kTypeK : DcRasterEncoder::kTypeRGB, 0, 0, 0, output,
                                           m_sinkFactory);
    if (!encoder) {
        log::Write("failed to create dcraster\n");
        return false;
    }
    SendPageHeader({}, {}, {});
    // Rows go straight from the page into the encoder's row. Every row overwrites the page
    // columns only, so the extra columns keep their first 0. A row equal to the one above it
    // (white space, mostly) is sent as that row's packets again.
    std::uint32_t* pixels = encoder->PixelRow();
    for (std::uint32_t y = 0; pixels && y < page.height; ++y) {
        if (y > 0 && SameRows(page, y - 1, y)) {
            encoder->RepeatRow();
            continue;
        }
        ReadPixelRow(page, y, grey, pixels);
        encoder->WritePixelRow();
    }
    encoder->Finish();
    FlushPending(true);
    return true;
}

void RasterObjectWriter::SendPageHeader(const std::vector<std::uint8_t>& blockA,
                                        const std::vector<std::uint8_t>& blockB,
                                        const std::vector<std::uint8_t>& blockC)
{
    std::vector<std::uint8_t> h;
    Append(h, kLastPage);
    h.push_back(lastPage ? 0 : 1);
    log::Write(lastPage ? "last page\n" : "middle page\n");
    Append(h, kDuplex);
    h.push_back(DuplexMode(duplex));
    Append(h, kResolution);
    AppendLE16(h, m_xdpi);
    AppendLE16(h, m_ydpi);
    Append(h, kWidth);
    AppendLE16(h, width);
    Append(h, kHeight);
    AppendLE16(h, height);
    Append(h, kCompression);
    h.push_back(kCompressionDcRaster);
    Append(h, kQuality);
    h.push_back(quality);
    Append(h, kGrey);
    h.push_back(grey ? 1 : 0);
    Append(h, kCopies);
    h.push_back(collate ? 1 : 0);
    AppendLE16(h, copies);
    Append(h, kDataLength);
    AppendLE32(h, static_cast<std::uint32_t>(blockA.size() + blockB.size() + blockC.size()));
    for (const auto* block : {&blockA, &blockB, &blockC})
        Append(h, block->data(), block->size());
    Send(h);
}

void RasterObjectWriter::AppendPending(const std::uint8_t* bytes, std::size_t count)
{
    if (m_kept)
        Append(*m_kept, bytes, count);
    Append(m_pending, bytes, count);
    m_peakPending = std::max(m_peakPending, m_pending.size());
    FlushPending(false);
}

void RasterObjectWriter::FlushPending(bool final)
{
    if (!final && m_pending.size() <= kMaxPending)
        return;
    const std::size_t blocks = m_pending.size() / kRecordBlock;
    const std::size_t inBlocks = blocks * kRecordBlock;
    const std::size_t rest = final ? m_pending.size() - inBlocks : 0;
    if (blocks == 0 && rest == 0)
        return;
    std::vector<std::uint8_t> records;
    records.reserve(inBlocks + rest + (blocks + 1) * 32);
    for (std::size_t b = 0; b < blocks; ++b)
        AppendRecord(records, m_pending.data() + b * kRecordBlock, kRecordBlock);
    if (rest > 0)
        AppendRecord(records, m_pending.data() + inBlocks, rest);
    Send(records);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(inBlocks + rest));
}

} // namespace tq::gfx
