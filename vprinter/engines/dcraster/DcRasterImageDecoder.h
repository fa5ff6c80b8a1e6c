#pragma once
// Reads one DCRASTER image the way the printer does: text header lines, one zlib stream of
// row packets, "ImageEnd". Bytes may arrive in any pieces; rows are rebuilt as they inflate.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct z_stream_s;

namespace tq::vprinter::dcraster {

// Row packet codes: literal pixels, a run of background, a run of one colour.
constexpr std::uint16_t kLiteralPacket = 0;
constexpr std::uint16_t kBackgroundPacket = 1;
constexpr std::uint16_t kColourPacket = 2;

enum class ImageFormat { Unknown, K, KO, PlanarRgb, InterleavedRgb, PlanarRgbO, InterleavedRgbO, PlanarCmyk };

// The image as rebuilt: grey (1 channel) or RGB (3 channels), 0 black and 255 white, at the
// full width the image names (the page header may name a narrower page).
struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ImageFormat format = ImageFormat::Unknown;
    bool whiteIsZero = false;
    bool deflate = false;
    std::uint32_t channels = 1;
    std::uint32_t rows = 0;                // rows rebuilt so far
    std::vector<std::uint8_t> pixels;      // rows x width x channels
    std::vector<std::uint8_t> objectPlane; // rows x width, when the format has one
    // Packets seen, by code.
    std::size_t literalPackets = 0;
    std::size_t backgroundPackets = 0;
    std::size_t colourPackets = 0;
};

class DcRasterImageDecoder {
public:
    using LineSink = std::function<void(const std::string& line)>;
    // One row packet as read: its row, first pixel, pixel count, code, and for code 2 its four
    // stored values (null for the other codes).
    using PacketSink = std::function<void(std::uint32_t row, std::uint32_t x, std::uint32_t count, std::uint16_t code,
                                          const std::uint8_t* values)>;

    // Bounds of an image, whatever its header says.
    static constexpr std::uint32_t kMaxWidth = 32768;
    static constexpr std::uint32_t kMaxHeight = 65536;
    static constexpr std::size_t kMaxLine = 256;

    DcRasterImageDecoder();
    ~DcRasterImageDecoder();
    DcRasterImageDecoder(const DcRasterImageDecoder&) = delete;
    DcRasterImageDecoder& operator=(const DcRasterImageDecoder&) = delete;

    // Each header line (without its line feed) and the trailer go to sink as they are read.
    void setLineSink(LineSink sink) { m_lineSink = std::move(sink); }
    // Each packet goes to sink once it has been checked, before its pixels are set.
    void setPacketSink(PacketSink sink) { m_packetSink = std::move(sink); }

    // False once the image is broken; error() then says why and later bytes are ignored.
    bool feed(const std::uint8_t* data, std::size_t size);
    // True when the trailer has been read and every row was rebuilt.
    bool complete() const { return m_state == State::Done; }
    bool failed() const { return m_state == State::Failed; }
    const std::string& error() const { return m_error; }

    const DecodedImage& image() const { return m_image; }
    DecodedImage takeImage() { return std::move(m_image); }

private:
    enum class State { Header, Data, Trailer, Done, Failed };

    std::size_t headerBytes(const std::uint8_t* data, std::size_t size);
    bool headerLine(const std::string& line);
    std::size_t dataBytes(const std::uint8_t* data, std::size_t size);
    std::size_t trailerBytes(const std::uint8_t* data, std::size_t size);
    bool packetBytes(const std::uint8_t* data, std::size_t size);
    bool packet(const std::uint8_t* p, std::uint32_t count, std::uint16_t code);
    void setPixel(std::uint32_t x, const std::uint8_t* values);
    bool fail(std::string why);

    State m_state = State::Header;
    bool m_magic = false;
    std::string m_error;
    LineSink m_lineSink;
    PacketSink m_packetSink;
    std::string m_line;
    std::string m_trailer;
    z_stream_s* m_zlib = nullptr;
    bool m_zlibOpen = false;
    std::vector<std::uint8_t> m_inflated;
    std::vector<std::uint8_t> m_partial; // a packet that has not fully arrived
    std::uint32_t m_planes = 1;
    std::uint32_t m_colourPlanes = 1;
    bool m_planar = true;
    bool m_objectPlane = false;
    std::uint32_t m_x = 0; // next pixel of the current row
    DecodedImage m_image;
};

} // namespace tq::vprinter::dcraster
