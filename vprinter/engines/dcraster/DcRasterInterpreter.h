#pragma once
// Reads a DCRASTER printer stream the way the printer does: reset and universal exit, the page
// header commands, the image carried in RasterObject.Data records, and the page end. Bytes may
// arrive in any pieces, and the pages and the listing are the same however they are cut; record
// data goes straight into the image decoder, never held whole.
#include "dcraster/DcRasterImageDecoder.h"
#include "PrintEngine.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tq::vprinter::dcraster {

// One line of the command listing: where the command starts in the stream and what it says.
struct CommandRecord {
    std::size_t offset = 0;
    std::string text;
    bool error = false; // an unknown or malformed command, or a broken image
};

// One page as the stream described it.
struct DcRasterPage {
    bool resetBefore = false; // ESC E came since the previous page
    bool universalExitBefore = false;
    bool headerSeen = false;
    bool lastPage = false;       // ESC & l L 0
    std::uint8_t duplexMode = 0; // ESC & l S
    std::uint16_t xdpi = 0, ydpi = 0;
    std::uint16_t width = 0, height = 0;
    std::uint8_t compression = 0;
    std::uint8_t quality = 0;
    bool grey = false;
    bool collate = false;
    std::uint16_t copies = 0;
    std::uint32_t inlineLength = 0; // ESC * b W
    std::vector<std::uint32_t> recordLengths;
    DecodedImage image;

    // The printed sheet: the image cut to the page width (extra columns dropped), grey or RGB.
    PageImage sheet() const;
};

class DcRasterInterpreter {
public:
    using PageSink = std::function<void(DcRasterPage&)>;
    using CommandSink = std::function<void(const CommandRecord&)>;

    DcRasterInterpreter();
    ~DcRasterInterpreter();

    void setPageSink(PageSink sink) { m_pageSink = std::move(sink); }
    void setCommandSink(CommandSink sink) { m_commandSink = std::move(sink); }
    // Also hands every row packet to the command sink, one line each, at the offset of the
    // record that completed it. Off by default: a photo page has a million packets.
    void setListPackets(bool on) { m_listPackets = on; }

    // Takes the next bytes of the stream.
    void feed(const std::uint8_t* data, std::size_t size);
    // End of the stream: a cut command or an open page is reported.
    void finish();

    std::uint32_t pagesPrinted() const { return m_pageCount; }
    std::size_t errors() const { return m_errors; }

    // True when the first bytes of a stream look like this language.
    static bool recognises(const std::uint8_t* data, std::size_t size);

private:
    // Reads the held bytes command by command as far as they go, and drops what was read.
    void readHeld();
    // Bytes taken by the command at p, or 0 when it needs more than n bytes.
    std::size_t step(const std::uint8_t* p, std::size_t n);
    std::size_t escape(const std::uint8_t* p, std::size_t n);
    std::size_t parameterised(const std::uint8_t* p, std::size_t n);
    std::size_t recordStart(const std::uint8_t* p, std::size_t n);
    std::size_t recordData(const std::uint8_t* p, std::size_t n);
    std::size_t stray(const std::uint8_t* p, std::size_t n);

    DcRasterPage& page();
    void endPage();
    void record(std::string text, bool error = false);
    void recordPacket(std::uint32_t row, std::uint32_t x, std::uint32_t count, std::uint16_t code,
                      const std::uint8_t* values);

    PageSink m_pageSink;
    CommandSink m_commandSink;
    std::vector<std::uint8_t> m_pending;
    std::size_t m_consumed = 0; // stream offset of m_pending[0]
    std::size_t m_commandOffset = 0;
    std::size_t m_recordOffset = 0; // stream offset of the open record's command
    bool m_finishing = false;       // the held bytes are the end of the stream
    std::size_t m_strayScanned = 0; // bytes of a held stray run already looked at

    std::unique_ptr<DcRasterPage> m_page;
    std::unique_ptr<DcRasterImageDecoder> m_decoder;
    bool m_listPackets = false;
    bool m_resetSeen = false;
    bool m_exitSeen = false;
    std::uint64_t m_recordLeft = 0; // data bytes of the open record still to come
    bool m_inRecord = false;
    std::uint64_t m_skipLeft = 0; // inline data of ESC * b W still to come
    std::uint32_t m_pageCount = 0;
    std::size_t m_errors = 0;
};

} // namespace tq::vprinter::dcraster
