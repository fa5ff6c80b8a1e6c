#pragma once
// Head-pass writer of one page: packs mono rows into nozzle columns and writes the commands of
// the page (page length, page mark, left margin, bit images, feeds, direction, page end).
#include "common/CommandWriter.h"
#include "pass/BandTranspose.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tq::gfx {

class PassWriter : public CommandWriter {
public:
    // width: page pixels across; pageLengthRows: head rows, 0 when the page has no fixed length.
    PassWriter(std::uint16_t deviceXRes, std::uint16_t deviceYRes, std::uint16_t xdpi, std::uint16_t ydpi,
               WriteFunction write, void* context, std::uint32_t width, std::uint32_t pageLengthRows,
               std::uint16_t pins);

    void StartPage() override;
    void EndPage() override;
    ~PassWriter() override;
    // Adds one mono row (bit 1 = ink, most significant bit first); a full band is printed.
    virtual void AddRow(const std::uint8_t* row, bool feedAfter);
    // The same with every byte of the row ANDed with mask first.
    void AddMaskedRow(const std::uint8_t* row, std::uint8_t mask, bool feedAfter);
    // Prints what the band holds, then clears it.
    virtual void Flush(bool feedAfter);
    virtual void FeedDevice(std::uint32_t headRows);
    virtual void FeedRows(std::uint32_t pageRows);
    virtual void Clear();
    virtual void SetUnidirectional(bool on);
    virtual void OutputBand(bool feedAfter);

    std::uint16_t BandHeight() const { return m_bandHeight; }
    std::uint16_t BytesPerColumn() const { return m_bytesPerColumn; }
    std::uint32_t FedRows() const { return m_fedRows; }
    // The value byte of the last-page mark.
    static std::uint8_t PageMarkValue(bool last) { return last ? 0 : 1; }
    // Where StartPage puts the value byte of the last-page mark, counted from its first byte.
    std::size_t PageMarkOffset() const;
    // Page rows to head rows.
    std::uint32_t HeadRows(std::uint32_t pageRows) const
    {
        return m_ydpi ? std::uint32_t(std::uint64_t(pageRows) * m_deviceYRes / m_ydpi) : 0;
    }

    bool lastPage = true;
    bool noEject = false;
    bool useLocPos = false;

protected:
    // The page has a length the printer is told (ESC ( C).
    bool HasPageLength() const { return m_pageLengthRows > 0 && m_pageLengthRows < 65536; }
    // Page columns that land on the paper, centred by the left margin.
    virtual std::uint32_t PrintedWidth() const { return m_width; }
    // Left margin that centres `pixels` page columns on the sheet, in head columns.
    std::int32_t LeftMargin(std::uint32_t pixels) const;
    // Prints the band's columns [from, from + count) as their own band from the left margin.
    void OutputColumns(std::uint32_t from, std::uint32_t count, bool feedAfter);
    // Makes the band's columns from the rows added so far.
    void MakeColumns();
    // Rows added to the band since it was last cleared.
    std::uint32_t RowsInBand() const;
    std::uint8_t ModeByte() const;
    void SendRun(std::uint8_t mode, std::uint32_t from, std::uint32_t count, bool positioned, std::uint32_t position);

    std::uint32_t m_width;
    std::uint32_t m_pageLengthRows;
    std::uint16_t m_pins;
    std::uint16_t m_bandHeight;
    std::uint16_t m_bytesPerColumn;
    std::vector<std::uint8_t> m_band; // column c at c x bytesPerColumn

private:
    // Row bytes [from, to) that hold ink.
    struct Span {
        std::uint32_t from = 0, to = 0;
        bool Empty() const { return from >= to; }
        void Join(std::uint32_t a, std::uint32_t b);
    };
    void StoreRow(const std::uint8_t* row, std::uint8_t mask, std::uint32_t r);
    // Counts the row just stored; a full band is printed.
    void RowAdded(bool feedAfter);

    std::uint32_t m_rowBytes;
    std::size_t m_rowStride;          // bytes from one stored row to the next
    std::vector<std::uint8_t> m_rows; // the band's rows as added, 0 where they have no ink
    std::vector<Span> m_groupInk;     // ink of every eight rows of the band
    Span m_bandInk;                   // ink of the whole band
    std::uint32_t m_rowsInBand = 0;
    bool m_columnsMade = true; // m_band holds the rows added
    TransposeFunction m_transpose;
    std::vector<std::uint8_t> m_inkedColumns; // scratch of the positioned runs
    std::uint32_t m_fedRows = 0;
};

} // namespace tq::gfx
