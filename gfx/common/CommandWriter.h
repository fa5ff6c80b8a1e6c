#pragma once
// Common base of the page writers: the page and head resolutions and the one way out to the
// printer, the job's write function.
#include "common/JobParams.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tq::gfx {

class CommandWriter {
public:
    CommandWriter(std::uint16_t deviceXRes, std::uint16_t deviceYRes, std::uint16_t xdpi, std::uint16_t ydpi,
                  WriteFunction write, void* context);
    CommandWriter(const CommandWriter&) = delete;
    CommandWriter& operator=(const CommandWriter&) = delete;

    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    virtual ~CommandWriter();

    // Sends bytes through the write function; its result is not looked at (a failing spooler
    // write only loses bytes).
    void Send(const void* data, std::size_t count);
    void Send(std::initializer_list<std::uint8_t> bytes);
    void Send16(std::uint16_t value); // little-endian

protected:
    std::uint16_t m_deviceXRes;
    std::uint16_t m_deviceYRes;
    std::uint16_t m_xdpi;
    std::uint16_t m_ydpi;
    WriteFunction m_write;
    void* m_context;
};

} // namespace tq::gfx
