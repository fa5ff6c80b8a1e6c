#pragma once
// Test-side reading of an encoder's output: header lines, the inflated packets row by row and
// the trailer. Kept deliberately naive so it cannot share a mistake with the encoder.
#include "dcraster/CompressionSink.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace dcraster_test {

// Collects what an encoder or a sink delivers, and how it came.
struct Capture {
    std::vector<std::uint8_t> bytes;
    std::size_t calls = 0;
    std::size_t largestPiece = 0;
    tq::gfx::ByteOutput output()
    {
        return [this](std::size_t n, const std::uint8_t* b) {
            bytes.insert(bytes.end(), b, b + n);
            ++calls;
            largestPiece = std::max(largestPiece, n);
        };
    }
};

struct Packet {
    int count = 0;
    int code = 0;
    std::vector<std::uint8_t> data; // literal values or the 4 colour bytes
    bool operator==(const Packet&) const = default;
};

struct EncodedImage {
    std::vector<std::string> headerLines;
    std::vector<std::uint8_t> inflated;
    std::size_t zlibOffset = 0;
    bool streamComplete = false;
    std::string trailer;
};

// One zlib stream inflated from data (inflate checks its Adler-32); rest counts the bytes after it.
struct Inflated {
    std::vector<std::uint8_t> bytes;
    bool complete = false;
    std::size_t rest = 0;
    std::string error;
};

inline Inflated InflateStream(const std::uint8_t* data, std::size_t size)
{
    Inflated result;
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    std::uint8_t out[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = out;
        z.avail_out = sizeof out;
        rc = inflate(&z, Z_NO_FLUSH);
        result.bytes.insert(result.bytes.end(), out, out + (sizeof out - z.avail_out));
    }
    result.complete = rc == Z_STREAM_END;
    result.rest = z.avail_in;
    if (z.msg)
        result.error = z.msg;
    inflateEnd(&z);
    return result;
}

inline EncodedImage Split(const std::vector<std::uint8_t>& bytes)
{
    EncodedImage image;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = pos;
        while (nl < bytes.size() && bytes[nl] != '\n')
            ++nl;
        std::string line(bytes.begin() + pos, bytes.begin() + nl);
        pos = nl + 1;
        image.headerLines.push_back(line);
        if (line == "ImageBegin")
            break;
    }
    image.zlibOffset = pos;
    const Inflated z = InflateStream(bytes.data() + pos, bytes.size() - pos);
    image.inflated = z.bytes;
    image.streamComplete = z.complete;
    image.trailer.assign(bytes.end() - static_cast<std::ptrdiff_t>(z.rest), bytes.end());
    return image;
}

// Cuts the inflated bytes into rows of packets, each row covering width pixels.
inline std::vector<std::vector<Packet>> Rows(const std::vector<std::uint8_t>& data, int width, int planes)
{
    std::vector<std::vector<Packet>> rows;
    std::size_t pos = 0;
    while (pos + 4 <= data.size()) {
        std::vector<Packet> row;
        int covered = 0;
        while (covered < width && pos + 4 <= data.size()) {
            Packet p;
            p.count = data[pos] | data[pos + 1] << 8;
            p.code = data[pos + 2] | data[pos + 3] << 8;
            pos += 4;
            std::size_t extra = p.code == 0 ? static_cast<std::size_t>(p.count) * planes : p.code == 2 ? 4 : 0;
            extra = std::min(extra, data.size() - pos);
            p.data.assign(data.begin() + pos, data.begin() + pos + extra);
            pos += extra;
            covered += p.count;
            row.push_back(p);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace dcraster_test
