#pragma once
// Reads a head-pass printer stream the way the printer does and rebuilds every sheet it prints.
// Bytes may arrive in any pieces; a command is acted on once it is complete.
#include "headpass/HeadGeometry.h"
#include "headpass/HeadPassPage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq::vprinter::headpass {

// One line of the command listing: where the command starts in the stream and what it says.
struct CommandRecord {
    size_t offset = 0;
    std::string text;
    bool error = false; // an unknown or malformed command
};

class HeadPassInterpreter {
public:
    using PageSink = std::function<void(HeadPassPage&)>;
    using CommandSink = std::function<void(const CommandRecord&)>;

    explicit HeadPassInterpreter(HeadGeometry head = {}, SheetBound bound = {});
    ~HeadPassInterpreter();

    void setPageSink(PageSink sink) { m_pageSink = std::move(sink); }
    void setCommandSink(CommandSink sink) { m_commandSink = std::move(sink); }

    // Takes the next bytes of the stream.
    void feed(const uint8_t* data, size_t size);
    // End of the stream: an incomplete command is reported and an open page is delivered.
    void finish();

    uint32_t pagesPrinted() const { return m_pageCount; }
    size_t errors() const { return m_errors; }

    // True when the first bytes of a stream look like head-pass commands.
    static bool recognises(const uint8_t* data, size_t size);

    // The longest sheet the printer carries. Across, the sheet is the paper's width; ink
    // beyond it misses the paper.
    static constexpr uint32_t kMaxSheetRows = kLongestSheetRows;

private:
    // Returns the bytes taken by the command at p, or 0 when it needs more bytes than n.
    size_t step(const uint8_t* p, size_t n, bool atEnd);
    size_t escape(const uint8_t* p, size_t n, bool atEnd);
    size_t frame(const uint8_t* p, size_t n, bool atEnd);
    size_t bitImage(const uint8_t* p, size_t n);

    HeadPassPage& page();
    void closePage(bool ejected);
    void feedRows(uint32_t rows);
    void markOverlong(HeadPassPage& p);
    void record(std::string text, bool error = false);

    HeadGeometry m_head;
    SheetBound m_bound;
    PageSink m_pageSink;
    CommandSink m_commandSink;
    std::vector<uint8_t> m_pending;
    size_t m_consumed = 0; // stream offset of m_pending[0]
    size_t m_commandOffset = 0;
    size_t m_frameScanned = 0; // where the look for a held frame's close bytes goes on

    std::unique_ptr<HeadPassPage> m_page;
    uint32_t m_pageCount = 0;
    size_t m_errors = 0;
    // Head state that lasts across pages until ESC @.
    uint16_t m_margin = 0;
    uint32_t m_x = 0; // head column of the next dot, from the left paper edge
    Ink m_ink = Ink::Black;
    std::optional<uint8_t> m_duplex;
    std::optional<uint32_t> m_pendingTimeStamp;
};

} // namespace tq::vprinter::headpass
