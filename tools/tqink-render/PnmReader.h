#pragma once
// Portable anymap files (P1 to P6, 8 and 16 bits) read straight into page rows,
// with the values FreeImage gives them: levels scaled to 255 (16-bit levels to 65535, then
// their high byte), bitmaps with 1 as ink. The header is read and checked on its own, before
// any row, and binary files must hold every row the header promises. Binary rows, whose size is
// fixed, may be read in bands on several threads.
#include <cstdint>
#include <memory>
#include <string>

namespace tq::render {

struct PnmHeader {
    char kind = 0; // '1' to '6'
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t maxval = 1;
    bool Binary() const { return kind >= '4'; }
};

// True when the first bytes name a PNM file ("P1" to "P6").
bool LooksLikePnm(const std::uint8_t* bytes, std::size_t count);

class PnmReader {
public:
    PnmReader() = default;
    ~PnmReader();
    PnmReader(const PnmReader&) = delete;
    PnmReader& operator=(const PnmReader&) = delete;

    // Opens path and reads the header; false with error set ("<path>: ...") when the file
    // cannot be read, the header is damaged or the rows are cut short.
    bool Open(const std::string& path, std::string& error);
    const PnmHeader& Header() const { return m_header; }

    // The next row as blue, green, red bytes: columns pixels (at most the width) into bgr;
    // the rest of the row is read and dropped. False with error set when the file ends early.
    bool NextRow(std::uint8_t* bgr, std::uint32_t columns, std::string& error);

    // The next rows rows (at most those left) as NextRow gives them, row y at first + y * pitch.
    // Binary rows are split into at most threads bands (never more than rows), each read with
    // pread into a buffer of its own by a thread of its own; one band is read on the calling
    // thread, and one thread starts none. Other files are read row by row. False with error set
    // as NextRow; rows already converted may then be anywhere in the range.
    bool ReadRows(std::uint8_t* first, std::int64_t pitch, std::uint32_t rows, std::uint32_t columns, unsigned threads,
                  std::string& error);

private:
    struct Band;
    std::size_t rowBytes() const; // binary files
    // A binary row into columns pixels; reads only constant state, so bands run it concurrently.
    void convertRow(const std::uint8_t* row, std::uint8_t* bgr, std::uint32_t columns) const;
    bool readBand(const Band& band, std::uint8_t* first, std::int64_t pitch, std::uint32_t columns) const;
    bool readBands(std::uint8_t* first, std::int64_t pitch, std::uint32_t rows, std::uint32_t columns,
                   unsigned threads);
    bool cutShort(std::string& error) const;
    // Where the next row starts in the file.
    std::uint64_t nextRowOffset() const;
    bool fill();
    // Room for count bytes from m_begin on; the pending bytes move to the front.
    void reserve(std::size_t count);
    bool getByte(std::uint8_t& c);
    // A decimal number as FreeImage reads it: skips anything before its first digit and
    // comments from '#' to the line end, and eats the character after its last digit.
    bool getInt(std::uint64_t& value);
    const std::uint8_t* take(std::size_t count);
    std::uint8_t scale8(std::uint32_t level) const;
    std::uint8_t scale16(std::uint32_t level) const;

    int m_fd = -1;
    std::string m_path;
    PnmHeader m_header;
    // Left uninitialised: a reader that only checks a header touches one page of it.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0, m_end = 0;
    bool m_eof = false;
    std::uint32_t m_nextRow = 0;    // rows given so far
    std::uint8_t m_table[256] = {}; // 8-bit levels to bytes
};

} // namespace tq::render
