// A stand-in for libTQP_RW with the seven port functions and a scripted printer behind them.
#include "FakeTqprw.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ScriptedPrinter {
    std::string path, port, id;
};

// What the port functions share. reply is the script and stays, while pending holds the bytes not
// yet read. There is one set for all printers, since writes and reads ignore the handle.
struct State {
    std::vector<ScriptedPrinter> printers;
    std::vector<unsigned char> reply;
    std::vector<unsigned char> pending;
    std::vector<unsigned char> written;
    // Most bytes a single read hands out; the default is large enough to put no practical limit on
    // it.
    int chunk = 1 << 30;
    bool failWrites = false;
    int failAfter = -1; // bytes the printer still takes before it goes away; -1: no end
    int openHandles = 0;
};

State& state()
{
    static State s;
    return s;
}

void copyText(char* buffer, int size, const std::string& text)
{
    if (size <= 0)
        return;
    // Leaves room for the terminator: with size 4, "USB001" is stored as "USB".
    std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

extern "C" {

// Also drops the printers and the open handle count, so a test starts from nothing.
void fake_tqprw_reset() { state() = State{}; }

void fake_tqprw_add_printer(const char* devicePath, const char* portName, const char* deviceId)
{
    state().printers.push_back({devicePath, portName, deviceId});
}

// A chunk smaller than count makes the reply arrive over several reads.
void fake_tqprw_set_reply(const unsigned char* bytes, int count, int chunk)
{
    state().reply.assign(bytes, bytes + count);
    state().chunk = chunk;
}

void fake_tqprw_fail_writes(int fail)
{
    // Setting or clearing the failure also cancels a byte limit set earlier.
    state().failWrites = fail != 0;
    state().failAfter = -1;
}
void fake_tqprw_fail_writes_after(int bytes) { state().failAfter = bytes; }

int fake_tqprw_written(unsigned char* buffer, int size)
{
    int n = std::min<int>(size, static_cast<int>(state().written.size()));
    if (n > 0)
        std::memcpy(buffer, state().written.data(), static_cast<std::size_t>(n));
    // Returns the full amount written even when buffer took less, so a caller can ask for the size
    // with size 0.
    return static_cast<int>(state().written.size());
}

int fake_tqprw_open_handles() { return state().openHandles; }

int USBPrintRefresh() { return static_cast<int>(state().printers.size()); }

int GetUSBPrintFileName(int index, char* buffer, std::uint32_t* size)
{
    if (index < 0 || index >= USBPrintRefresh())
        return 0;
    copyText(buffer, static_cast<int>(*size), state().printers[static_cast<std::size_t>(index)].path);
    return 1;
}

int GetUSBHWID(int index, char* port, int portSize, char* id, int idSize)
{
    if (index < 0 || index >= USBPrintRefresh())
        return 0;
    copyText(port, portSize, state().printers[static_cast<std::size_t>(index)].port);
    copyText(id, idSize, state().printers[static_cast<std::size_t>(index)].id);
    return 1;
}

std::intptr_t OpenPrinterUSBPort(int port)
{
    // Ports count from 1 here, unlike the listing index; port 1 gives handle 101, and -1 means
    // failure.
    if (port < 1 || port > USBPrintRefresh())
        return -1;
    ++state().openHandles;
    return 100 + port;
}

int WritePort(std::intptr_t, const unsigned char* bytes, int count, int)
{
    if (state().failWrites)
        return -2;
    // With a limit of 10, a write of 6 leaves 4; the next write of 6 takes only 4 and returns 4,
    // and writes after that return -2. A write that exactly uses up the limit still succeeds in
    // full.
    if (state().failAfter >= 0 && state().failAfter < count) {
        // The printer goes away inside this write: a short count, and nothing after it.
        count = state().failAfter;
        state().failWrites = true;
        state().failAfter = -1;
        state().written.insert(state().written.end(), bytes, bytes + count);
        return count;
    }
    if (state().failAfter >= 0)
        state().failAfter -= count;
    state().written.insert(state().written.end(), bytes, bytes + count);
    // Each complete write queues the whole reply once more, so two writes before a read leave two
    // replies in a row. A write that is cut short queues none.
    state().pending.insert(state().pending.end(), state().reply.begin(), state().reply.end());
    return count;
}

int ReadPort(std::intptr_t, unsigned char* buffer, int maxCount, int)
{
    auto& pending = state().pending;
    // The smallest of the caller's room, the chunk and the waiting bytes; 10 waiting bytes with a
    // chunk of 4 come out as 4, 4 and 2.
    int n = std::min({maxCount, state().chunk, static_cast<int>(pending.size())});
    if (n <= 0) {
        // An empty queue is reported at once as a timeout, without waiting for the time the caller
        // gave.
        errno = ETIMEDOUT;
        return 0;
    }
    std::memcpy(buffer, pending.data(), static_cast<std::size_t>(n));
    pending.erase(pending.begin(), pending.begin() + n);
    return n;
}

int CloseUSBPort(std::intptr_t)
{
    // Balances the increment in OpenPrinterUSBPort, so a count above 0 at the end of a test shows
    // a handle that was not closed.
    --state().openHandles;
    return 1;
}

} // extern "C"
