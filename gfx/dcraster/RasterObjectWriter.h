#pragma once
// Writer of one page for the page-image printers: the first-page reset, the page header, the
// DCRASTER image cut into RasterObject.Data records, and the page end. All bytes go out through
// the job's write function.
#include "dcraster/CompressionSink.h"
#include "common/JobParams.h"
#include "common/PageImage.h"
#include "common/CommandWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq::gfx {

class RasterObjectWriter : public CommandWriter {
public:
    // Records carry the pending bytes in blocks of this size; up to kMaxPending bytes wait.
    static constexpr std::size_t kRecordBlock = 32768;
    static constexpr std::size_t kMaxPending = 65535;

    // Resolutions and the write function from params, size and resolution from page.
    RasterObjectWriter(const JobParams& params, const PageImage& page);
    ~RasterObjectWriter() override;
    RasterObjectWriter(const RasterObjectWriter&) = delete;
    RasterObjectWriter& operator=(const RasterObjectWriter&) = delete;

    // Sends nothing.
    void StartPage() override;
    // Sends ESC FF.
    void EndPage() override;
    // Reset on the first page, header, image. False when the encoder could not be created (then
    // neither header nor image went out).
    virtual bool RenderPage(const PageImage& page);
    // The same with the image's bytes as an earlier RenderPage kept them.
    void ReplayPage(const std::vector<std::uint8_t>& image);
    // RenderPage also appends the image's bytes here (the records' content, in order).
    void KeepImage(std::vector<std::uint8_t>* image) { m_kept = image; }
    // The page header; its ESC * b W carries the total length of the three blocks, which follow.
    virtual void SendPageHeader(const std::vector<std::uint8_t>& blockA, const std::vector<std::uint8_t>& blockB,
                                const std::vector<std::uint8_t>& blockC);

    // Collects encoder output; sends records once more than kMaxPending bytes wait.
    void AppendPending(const std::uint8_t* bytes, std::size_t count);
    // Sends the complete blocks as records in one write; final also sends the remainder.
    void FlushPending(bool final);
    std::size_t PendingBytes() const { return m_pending.size(); }
    // The most bytes that waited at once; for measurements.
    std::size_t PeakPendingBytes() const { return m_peakPending; }

    // Replaces the zlib compressor of the image.
    void SetSinkFactory(SinkFactory factory) { m_sinkFactory = std::move(factory); }

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool lastPage = true;
    std::uint8_t quality = 1;
    bool grey = false;
    bool firstPage = false;
    bool collate = false;
    std::uint16_t copies = 1;
    std::uint8_t duplex = 0;

private:
    void Send(const std::vector<std::uint8_t>& bytes) { CommandWriter::Send(bytes.data(), bytes.size()); }
    bool EncodeImage(const PageImage& page);

    void SendReset();

    std::vector<std::uint8_t> m_pending;
    std::size_t m_peakPending = 0;
    std::vector<std::uint8_t>* m_kept = nullptr;
    SinkFactory m_sinkFactory;
};

} // namespace tq::gfx
