#pragma once
// Encoder of the DCRASTER continuous-tone image: text header lines, one zlib stream of row
// packets, "ImageEnd". Rows are packed and compressed as they arrive; only one row's packets
// and the compressor's own buffers are held, never the encoded page.
#include "dcraster/CompressionSink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tq::gfx {

class DcRasterEncoder {
public:
    enum Type : int { kTypeK = 0, kTypeRGB = 1, kTypeCMYK = 2 };

    // Row packet codes.
    static constexpr std::uint16_t kCodeLiteral = 0;
    static constexpr std::uint16_t kCodeBackground = 1;
    static constexpr std::uint16_t kCodeColour = 2;
    // Runs shorter than this go into literals; literals stop before a longer run.
    static constexpr int kMinRun = 32;
    // A packet's pixel count is 16 bits and a multiple of 4.
    static constexpr int kMaxPacketPixels = 65532;

    // Null when width or height is not positive, width is no multiple of 4, type is above 2,
    // reserved is positive, withObjectPlane is above 1, output is missing, CMYK is asked with
    // an object plane, or the compressor cannot be set up. sinkFactory defaults to zlib.
    static std::unique_ptr<DcRasterEncoder> Create(int width, int height, int type, int reserved, int withObjectPlane,
                                                   std::uint8_t objectBackground, ByteOutput output,
                                                   SinkFactory sinkFactory = {});
    ~DcRasterEncoder();
    DcRasterEncoder(const DcRasterEncoder&) = delete;
    DcRasterEncoder& operator=(const DcRasterEncoder&) = delete;

    // Layout choices; they take effect only before the first row (the header names them).
    // CMYK is always planar. False once the header is out.
    bool SetPlanar(bool planar);
    bool SetWhiteIsZero(bool whiteIsZero);
    // The level must be given before the first row too; false when the compressor refuses it.
    bool SetDeflateLevel(int level);

    // 0 on success; 1 when the type is not K, an object row is expected and missing, the page is
    // already complete or the encoder has finished.
    int WriteGreyRow(const std::uint8_t* row, const std::uint8_t* objectRow = nullptr);
    // 0 on success; 1 unless the type is RGB, or as above.
    int WriteColorRows(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                       const std::uint8_t* objectRow = nullptr);
    // 0 on success; 1 unless the type is CMYK, or as above.
    int WriteCmykRows(const std::uint8_t* cyan, const std::uint8_t* magenta, const std::uint8_t* yellow,
                      const std::uint8_t* black);
    // The row buffer of the K and RGB types without an object plane: width pixels, plane p in
    // byte p (red, green, blue; or grey), for the caller to fill from its own layout; null for
    // other types or once finished. The buffer keeps what the last row left in it.
    std::uint32_t* PixelRow();
    // Encodes the row buffer as the next row; 0 on success, 1 when PixelRow gives null or the
    // page is complete.
    int WritePixelRow();
    // Encodes the next row as a copy of the row before it, for a caller that knows the two are
    // equal: the row's pixels are not looked at. 0 on success, 1 before the first row, when the
    // page is complete or once finished.
    int RepeatRow();
    // Blank rows up to the height, end of the stream, "ImageEnd". Later writes are refused.
    void Finish();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int planes() const { return m_planeCount; }
    int rowsWritten() const { return m_rowsWritten; }
    // False when the compressor failed on some row; the stream is then incomplete.
    bool ok() const { return m_ok; }

private:
    DcRasterEncoder() = default;

    int WriteRow(const std::uint8_t* const* planes, int planeCount);
    void EnsureHeader();
    void PackPixels(const std::uint8_t* const* planes);
    void EncodeRow();
    void EncodeBlankRow();
    void CompressRow();
    void PutPacketHeader(int count, std::uint16_t code);
    void PutRun(int count, std::uint32_t pixel);
    void PutLiteral(int pos, int count);
    int LiteralEnd(int pos) const;
    int RunAt(int pos, int limit) const;
    std::uint32_t Stored(std::uint32_t pixel) const;

    int m_width = 0;
    int m_height = 0;
    int m_type = kTypeK;
    bool m_withObjectPlane = false;
    std::uint8_t m_objectBackground = 0;
    int m_colourPlanes = 1;
    int m_planeCount = 1;
    bool m_planar = true;
    int m_deflateLevel = 9;
    bool m_whiteIsZero = true;
    int m_rowsWritten = 0;
    bool m_headerWritten = false;
    bool m_finished = false;
    bool m_ok = true;

    ByteOutput m_output;
    SinkFactory m_sinkFactory;
    std::unique_ptr<CompressionSink> m_sink;
    // One pixel per entry, plane p in byte p, as the caller gave it (not inverted).
    std::vector<std::uint32_t> m_pixels;
    std::uint32_t m_background = 0;
    // XOR mask that turns a pixel into its stored values.
    std::uint32_t m_invertMask = 0;
    // The packets of one row: at most width x planes + 8 bytes.
    std::vector<std::uint8_t> m_packet;
    std::size_t m_packetLength = 0;
};

} // namespace tq::gfx
