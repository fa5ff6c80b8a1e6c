// A stand-in for libTQP_RW with the seven port functions and a scripted printer behind them.
#include "fake/FakeTqprw.h"

#include "device/LastError.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One printer of the script, at the position in the list that gives both its listing index and,
// plus one, its open number.
struct ScriptedPrinter {
    std::string path, port, id;
};

struct State {
    std::vector<ScriptedPrinter> printers;
    std::vector<unsigned char> reply;
    std::vector<unsigned char> pending;
    std::vector<unsigned char> written;
    // Large enough to set no practical limit on a read until fake_tqprw_set_reply gives a smaller
    // one.
    int chunk = 1 << 30;
    bool failWrites = false;
    int failAfter = -1; // bytes the printer still takes before it goes away; -1: no end
    int absentListings = 0;
    int timeouts = 0;
    int openHandles = 0;
};

State& state()
{
    static State s;
    return s;
}

void copyText(char* buffer, int size, const std::string& text)
{
    // With a size of 0 the subtraction below would wrap to a huge length, so nothing is written,
    // not even the terminator. A size of 5 turns "MFG:Acme" into "MFG:" and a zero byte.
    if (size <= 0)
        return;
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The printers scripted, whether or not the last refresh listed them.
int listed()
{
    return static_cast<int>(state().printers.size());
}

} // namespace

extern "C" {

void fake_tqprw_reset()
{
    state() = State{};
}

void fake_tqprw_add_printer(const char* devicePath, const char* portName, const char* deviceId)
{
    state().printers.push_back({devicePath, portName, deviceId});
}

void fake_tqprw_set_reply(const unsigned char* bytes, int count, int chunk)
{
    // Replaces the answer to later writes only; bytes already pending from earlier writes stay
    // readable.
    state().reply.assign(bytes, bytes + count);
    state().chunk = chunk;
}

void fake_tqprw_fail_writes(int fail)
{
    state().failWrites = fail != 0;
    // Drops a running countdown too, so a call with 0 makes the printer take any number of bytes
    // again.
    state().failAfter = -1;
}
void fake_tqprw_fail_writes_after(int bytes)
{
    state().failAfter = bytes;
}

void fake_tqprw_absent_for(int listings)
{
    state().absentListings = listings;
}

void fake_tqprw_time_out(int writes)
{
    state().timeouts = writes;
}

int fake_tqprw_written(unsigned char* buffer, int size)
{
    // Copies what fits but returns the full length, so a call with size 0 just asks how much was
    // written.
    int n = std::min<int>(size, static_cast<int>(state().written.size()));
    if (n > 0)
        std::memcpy(buffer, state().written.data(), static_cast<std::size_t>(n));
    return static_cast<int>(state().written.size());
}

int fake_tqprw_open_handles()
{
    return state().openHandles;
}

int USBPrintRefresh()
{
    // Each refresh uses up one absence: with 2 set, two calls return 0 and the third returns the
    // full count. The index and open calls don't look at this countdown.
    if (state().absentListings > 0) {
        --state().absentListings;
        return 0;
    }
    return static_cast<int>(state().printers.size());
}

int GetUSBPrintFileName(int index, char* buffer, std::uint32_t* size)
{
    if (index < 0 || index >= listed())
        return 0;
    copyText(buffer, static_cast<int>(*size), state().printers[static_cast<std::size_t>(index)].path);
    return 1;
}

int GetUSBHWID(int index, char* port, int portSize, char* id, int idSize)
{
    if (index < 0 || index >= listed())
        return 0;
    copyText(port, portSize, state().printers[static_cast<std::size_t>(index)].port);
    copyText(id, idSize, state().printers[static_cast<std::size_t>(index)].id);
    return 1;
}

std::intptr_t OpenPrinterUSBPort(int port)
{
    if (port < 1 || port > listed())
        return -1;
    // Handles are only counted, not tracked: port 1 yields 101, and reads and writes through any
    // handle share the same state.
    ++state().openHandles;
    return 100 + port;
}

int WritePort(std::intptr_t, const unsigned char* bytes, int count, int)
{
    State& s = state();
    // Time-outs are checked before failures, so they are used up first even when writes are set to
    // fail.
    if (s.timeouts > 0) {
        --s.timeouts;
        tq::device::setLastError(tq::device::kErrorTimeout);
        return -2;
    }
    if (s.failWrites) {
        tq::device::setLastError(tq::device::kErrorInvalidAccess);
        return -2;
    }
    // With 10 bytes left, a write of 6 passes and leaves 4; the next write of 6 keeps 4 bytes,
    // returns 4 and queues no reply, and the one after it returns -2.
    if (s.failAfter >= 0 && s.failAfter < count) {
        // The printer goes away inside this write: a short count, and nothing after it.
        count = s.failAfter;
        s.failWrites = true;
        s.failAfter = -1;
        s.written.insert(s.written.end(), bytes, bytes + count);
        tq::device::setLastError(tq::device::kErrorInvalidAccess);
        return count;
    }
    if (s.failAfter >= 0)
        s.failAfter -= count;
    s.written.insert(s.written.end(), bytes, bytes + count);
    // Queues the whole reply once per successful write, whatever its length, so two writes before
    // a read leave two replies in a row.
    s.pending.insert(s.pending.end(), s.reply.begin(), s.reply.end());
    tq::device::setLastError(tq::device::kErrorSuccess);
    return count;
}

int ReadPort(std::intptr_t, unsigned char* buffer, int maxCount, int)
{
    auto& pending = state().pending;
    // The smallest of the three limits wins: a 10-byte reply with a chunk of 4 arrives as 4, 4 and
    // 2 bytes, then a read returns 0.
    int n = std::min({maxCount, state().chunk, static_cast<int>(pending.size())});
    if (n <= 0) {
        errno = ETIMEDOUT;
        return 0;
    }
    std::memcpy(buffer, pending.data(), static_cast<std::size_t>(n));
    pending.erase(pending.begin(), pending.begin() + n);
    return n;
}

int CloseUSBPort(std::intptr_t)
{
    --state().openHandles;
    return 1;
}

} // extern "C"
