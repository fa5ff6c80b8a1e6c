#pragma once
// The spooler-side port component: it answers a session block by one exchange with the
// printer through the USB port library. The block is a named shared memory block of the
// caller's login session:
//
//   offset  size   content (little-endian)
//   0       4      block size, 65536
//   4       4      n, number of instruction bytes
//   8       4      in: room for the reply; out: length of the reply
//   64      64     printer name, UTF-16, zero-terminated, at most 31 characters
//   128     ...    in: the n instruction bytes; out: the reply
//
// The component writes the n bytes to the printer's USB port, reads at most the room given,
// and puts the reply and its length back. A name that does not fit the name field arrives cut
// to its first 31 characters; the component accepts it as the printer's name when it is that
// printer's name cut so.
#include "spooler/UsbPortLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tq::spooler {

namespace block {
constexpr std::size_t kSize = 65536;
constexpr std::size_t kSizeOffset = 0;
constexpr std::size_t kCountOffset = 4;
constexpr std::size_t kReplyOffset = 8;
constexpr std::size_t kNameOffset = 64;
constexpr std::size_t kNameBytes = 64;
constexpr std::size_t kNameChars = kNameBytes / 2 - 1; // 31, plus the terminator
constexpr std::size_t kDataOffset = 128;
constexpr std::size_t kDataRoom = kSize - kDataOffset;
} // namespace block

// "Session\<decimal id>\TQPRW_APP1"
bool isSessionBlockName(std::string_view valueName);

// The name field's content for a printer name: its UTF-16 form cut to 31 characters (a
// surrogate pair is never split), zero-filled to 64 bytes. Writers of a block use it.
std::string sessionNameField(std::string_view printerName);

struct PortTiming {
    int writeTimeoutMs = 2000;
    int readTimeoutMs = 3500; // the printer's time to answer
    int moreTimeoutMs = 100;  // for the rest of a reply that came in parts
    int drainTimeoutMs = 10;  // for stale bytes before a read exchange
};

struct PortTarget {
    std::string printerName; // the name the printer was opened under
    std::string portName;
    std::string devicePath; // optional: pins the printer to one listed device
};

class PortComponent {
public:
    explicit PortComponent(UsbPortLibrary* library, PortTiming timing = {})
        : m_library(library)
        , m_timing(timing)
    {
    }

    // Opens the block and performs its exchange. False when there is no such block, the
    // block is malformed or names another printer, or the exchange failed; the reply length
    // at offset 8 then tells how many reply bytes arrived (0 when none).
    bool answer(std::string_view blockName, const PortTarget& target);

private:
    void drain(UsbPortLibrary::Handle handle);
    bool exchange(std::uint8_t* data, std::uint32_t count, std::uint32_t room, const PortTarget& target,
                  std::uint32_t& replyLength);

    UsbPortLibrary* m_library;
    PortTiming m_timing;
};

} // namespace tq::spooler
