#include "pass/Dither.h"

#include <algorithm>
#include <cstring>

namespace tq::gfx {
namespace {

constexpr int kWhite = 255;
constexpr int kBlack = 0;

// The library's products of the Rec. 709 weights with each byte value, in single precision;
// kept as tables so the sum is formed from exactly the same rounded products.
struct GreyWeights {
    float red[256], green[256], blue[256];
    GreyWeights() {
        for (int i = 0; i < 256; ++i) {
            red[i] = 0.2126F * float(i);
            green[i] = 0.7152F * float(i);
            blue[i] = 0.0722F * float(i);
        }
    }
};
const GreyWeights kWeights;

// The thresholds of the edge pixels. The library's source draws them from a pseudo-random
// sequence; the library as built (and so every page this module has printed) compares the left
// column and the top row with 66 and the right column with 15.
constexpr int kLeftEdgeThreshold = 66;
constexpr int kRightEdgeThreshold = 15;
constexpr int kTopEdgeThreshold = 66;

// Error left at a pixel whose output is reset from the pixel itself.
inline int initialError(int pixel, int output) {
    return pixel - (output ? kWhite : kBlack) + ((kWhite / 2) - pixel) / 2;
}

// Lays the 8-bit outputs (255 paper, 0 ink) of a row into one-bit ink.
void packRow(const std::uint8_t* out, std::uint32_t width, std::uint8_t* mono, std::uint32_t pitch) {
    std::memset(mono, 0, pitch);
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k) byte = (byte << 1) | (out[x + k] == 0 ? 1u : 0u);
        mono[x / 8] = std::uint8_t(byte);
    }
    if (x < width) {
        // Bits past the width come out of the library's inversion set.
        unsigned byte = 0;
        for (unsigned k = 0; k < 8; ++k) byte = (byte << 1) | (x + k >= width || out[x + k] == 0 ? 1u : 0u);
        mono[x / 8] = std::uint8_t(byte);
    }
}

void blankRow(std::uint32_t width, std::uint8_t* mono, std::uint32_t pitch) {
    std::memset(mono, 0, pitch);
    if (width % 8) mono[width / 8] = std::uint8_t(0xFFu >> (width % 8));
}

void thresholdRows(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch) {
    std::vector<std::uint8_t> grey(source.width), out(source.width);
    for (std::uint32_t y = 0; y < source.height; ++y) {
        std::uint8_t* row = mono + std::size_t(y) * pitch;
        if (source.row(y, grey.data())) {
            blankRow(source.width, row, pitch);
            continue;
        }
        for (std::uint32_t x = 0; x < source.width; ++x) out[x] = grey[x] < threshold ? 0 : 255;
        packRow(out.data(), source.width, row, pitch);
    }
}

void floydSteinbergRows(const GreySource& source, std::uint8_t* mono, std::uint32_t pitch) {
    const std::uint32_t width = source.width, height = source.height;
    const std::uint32_t last = width - 1;
    // The edge columns first, each down the whole page with its own running error.
    std::vector<std::uint8_t> leftOut(height), rightOut(height);
    int error = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const int pixel = source.pixel(0, y) + error;
        const int p = pixel > kLeftEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        leftOut[y] = std::uint8_t(p);
    }
    error = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        const int pixel = source.pixel(last, y) + error;
        const int p = pixel > kRightEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        rightOut[y] = std::uint8_t(p);
    }

    std::vector<std::uint8_t> grey(width), out(width);
    std::vector<int> lerrBuffer(width), cerrBuffer(width);
    int* lerr = lerrBuffer.data();
    int* cerr = cerrBuffer.data();

    // The top row, with a running error of its own.
    const bool topWhite = source.row(0, grey.data());
    if (topWhite) std::fill(grey.begin(), grey.end(), std::uint8_t(kWhite));
    error = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        const int pixel = grey[x] + error;
        const int p = pixel > kTopEdgeThreshold ? kWhite : kBlack;
        error = pixel - p;
        out[x] = std::uint8_t(p);
        lerr[x] = initialError(grey[x], p);
    }
    packRow(out.data(), width, mono, pitch);

    // A white row whose edges came out white maps a settled error row onto itself and prints
    // nothing: once one such row left the errors as it found them, the next ones are skipped.
    bool settled = false;
    for (std::uint32_t y = 1; y < height; ++y) {
        std::uint8_t* row = mono + std::size_t(y) * pitch;
        const bool white = source.row(y, grey.data());
        const bool whiteEdges = leftOut[y] == kWhite && rightOut[y] == kWhite;
        if (white && whiteEdges && settled) {
            blankRow(width, row, pitch);
            continue;
        }
        if (white) std::fill(grey.begin(), grey.end(), std::uint8_t(kWhite));
        out[0] = leftOut[y];
        out[last] = rightOut[y];
        cerr[0] = initialError(grey[0], out[0]);
        bool allPaper = true;
        for (std::uint32_t x = 1; x + 1 < width; ++x) {
            const int e = (lerr[x - 1] + 5 * lerr[x] + 3 * lerr[x + 1] + 7 * cerr[x - 1]) / 16;
            const int pixel = grey[x] + e;
            if (pixel > kWhite / 2) {
                out[x] = kWhite;
                cerr[x] = pixel - kWhite;
            } else {
                out[x] = kBlack;
                cerr[x] = pixel - kBlack;
                allPaper = false;
            }
        }
        cerr[0] = initialError(grey[0], out[0]);
        cerr[last] = initialError(grey[last], out[last]);
        settled = white && whiteEdges && allPaper && std::equal(cerr, cerr + width, lerr);
        if (white && whiteEdges && allPaper)
            blankRow(width, row, pitch);
        else
            packRow(out.data(), width, row, pitch);
        std::swap(lerr, cerr);
    }
}

} // namespace

std::uint8_t GreyOf(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    return std::uint8_t(kWeights.red[red] + kWeights.green[green] + kWeights.blue[blue] + 0.5F);
}

void DitherRows(const GreySource& source, std::uint8_t threshold, std::uint8_t* mono, std::uint32_t pitch) {
    if (source.width == 0 || source.height == 0) return;
    if (threshold != 0 && threshold != 255)
        thresholdRows(source, threshold, mono, pitch);
    else
        floydSteinbergRows(source, mono, pitch);
}

} // namespace tq::gfx
