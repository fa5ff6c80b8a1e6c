// The session block lies in memory that another process of the login fills: the spooler's port
// component must take any header, instruction and printer reply, write to the printer exactly
// the instruction a sound block holds and nothing for any other block, and put back no more of
// the reply than the block has room for. The settings program's end must hand back the
// printer's reply cut to the room it gave, and no byte more.
#include "FakeSpooler.h"

#include "link/SessionChannel.h"
#include "session/NamedBlock.h"
#include "session/SessionId.h"
#include "spooler/PortComponent.h"
#include "spooler/UsbPortLibrary.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace block = tq::spooler::block;

using tq::fuzz::kFakePort;
using tq::fuzz::kFakePrinter;
// The block and the host's buffer start out filled with this byte, so a stray write shows when
// they are compared with the copy taken beforehand.
constexpr std::uint8_t kUntouched = 0xA5;

// Aborting is what makes libFuzzer count the input as a crash, so a broken rule ends the run at
// once.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "session block: %s\n", what);
        std::abort();
    }
}

// Writes the low byte first whatever the machine's own order: 0x1234 becomes 34 12 00 00.
void putU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift; left as a promoted int, a top byte of
    // 0x80 or more would be shifted into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::string blockName()
{
    return tq::link::SessionBlockName(tq::session::currentSessionId()).toStdString();
}

// The name field names the printer when it holds its name's UTF-16 and then the terminator.
bool namesPrinter(const std::uint8_t* field)
{
    // The bound is inclusive so that the last round compares the string's own terminator: both
    // bytes there must be zero. Whatever follows the terminator in the field is not looked at.
    for (std::size_t i = 0; i <= std::strlen(kFakePrinter); ++i)
        if (field[2 * i] != std::uint8_t(kFakePrinter[i]) || field[2 * i + 1] != 0)
            return false;
    return true;
}

std::uint32_t anyCount(FuzzedDataProvider& in, bool wide)
{
    // The narrow range keeps many counts small, while the wide one also reaches values close to
    // 2^32.
    return wide ? in.ConsumeIntegral<std::uint32_t>() : in.ConsumeIntegralInRange<std::uint32_t>(0, 4096);
}

// A block as any process may leave it, answered by the port component.
void checkComponent(FuzzedDataProvider& in)
{
    // Each of the four low bits lets one header field take arbitrary contents: size, count, room
    // and name in that order. With all of them clear, size and name are correct.
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    const std::uint32_t sizeField = flags & 1 ? in.ConsumeIntegral<std::uint32_t>() : std::uint32_t(block::kSize);
    const std::uint32_t count = anyCount(in, flags & 2);
    const std::uint32_t room = anyCount(in, flags & 4);
    std::vector<std::uint8_t> name = in.ConsumeBytes<std::uint8_t>(flags & 8 ? block::kNameBytes : 0);
    // Also reached when the bit asks for arbitrary bytes but the input has run out, so the name is
    // then the right one.
    if (name.empty()) {
        const std::string field = tq::spooler::sessionNameField(kFakePrinter);
        name.assign(field.begin(), field.end());
    }
    // Short arbitrary names are padded with zeros to the full field, which namesPrinter relies on
    // when it indexes without a length.
    name.resize(block::kNameBytes, 0);
    const int chunk = in.ConsumeIntegralInRange<int>(1, 1 << 17);
    const auto instruction = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4096));
    const auto reply = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 1 << 17));
    tq::fuzz::resetFakePrinter(reply, chunk);

    auto mapped = tq::session::NamedBlock::create(blockName(), block::kSize);
    check(mapped && mapped->size() >= block::kSize, "no block");
    std::uint8_t* b = mapped->data();
    std::memset(b, kUntouched, block::kSize);
    putU32(b + block::kSizeOffset, sizeField);
    putU32(b + block::kCountOffset, count);
    putU32(b + block::kReplyOffset, room);
    std::copy(name.begin(), name.end(), b + block::kNameOffset);
    // The count is drawn apart from the instruction's length. With 4 instruction bytes and a count
    // of 10, the data to print is those 4 and six filler bytes, so the later check compares
    // against the block's copy and not against the instruction.
    std::copy(instruction.begin(), instruction.end(), b + block::kDataOffset);
    const std::vector<std::uint8_t> before(b, b + block::kSize);

    auto library = tq::spooler::UsbPortLibrary::loadFrom(tq::fuzz::fakeLibrary());
    check(library != nullptr, "the fake port library does not load");
    tq::spooler::PortComponent component(library.get());
    const bool done = component.answer(blockName(), {kFakePrinter, kFakePort, {}});

    // One field serves both ways: it holds the room before the call and the reply's length after
    // it.
    const std::uint32_t length = getU32(b + block::kReplyOffset);
    std::vector<std::uint8_t> after(b, b + block::kSize);
    // The room goes back into the copy only, so that the whole-block comparisons below cover every
    // byte except this field, whose new value is checked by itself.
    putU32(after.data() + block::kReplyOffset, room);
    const bool sound = sizeField == block::kSize && count <= block::kDataRoom && namesPrinter(name.data());
    if (!sound) {
        check(!done && tq::fuzz::fakePrinterWritten().empty(), "a malformed block reached the printer");
        // Even a rejected block has its reply field set to zero, so a caller cannot take the room
        // it wrote there for a length.
        check(length == 0 && after == before, "a malformed block was changed");
        return;
    }
    const auto sent = tq::fuzz::fakePrinterWritten();
    check(sent.size() == count && std::equal(sent.begin(), sent.end(), before.begin() + block::kDataOffset),
          "the printer got other bytes than the block's instruction");
    // A count of zero expects no reply, even if the fake printer has one ready. Otherwise the
    // smallest bound wins: a 300-byte reply with a room of 100 gives at most 100.
    const std::size_t expected = std::min<std::size_t>({count ? reply.size() : 0, room, block::kDataRoom});
    check(length == expected, "the reply length is not the reply cut to the room");
    // With no room, success is expected without a reply; with room, at least one byte must have
    // come back. A count of 0 with a room of 16 must therefore report failure.
    check(done == (std::min<std::size_t>(room, block::kDataRoom) == 0 || expected > 0),
          "the result does not tell the exchange");
    check(std::equal(reply.begin(), reply.begin() + std::ptrdiff_t(expected), after.begin() + block::kDataOffset),
          "the reply is not in the block");
    // The reply was checked above, so its bytes are now overwritten with the earlier ones; any
    // difference left lies outside it.
    std::copy(before.begin() + block::kDataOffset, before.begin() + std::ptrdiff_t(block::kDataOffset + expected),
              after.begin() + block::kDataOffset);
    check(after == before, "the component wrote outside the reply");
}

// The settings program's exchange through the spooler, into a buffer of the room it gives.
void checkHost(FuzzedDataProvider& in)
{
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    auto instruction = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 4096));
    // The one extra byte puts the instruction over the limit even when nothing was drawn. The
    // drawn bytes stay in front and 0x1B fills the rest.
    if (flags & 1)
        instruction.resize(tq::link::kSessionDataRoom + 1 + instruction.size(), 0x1B);
    const auto room = in.ConsumeIntegralInRange<quint32>(0, flags & 2 ? 1 << 17 : 256);
    const int chunk = in.ConsumeIntegralInRange<int>(1, 1 << 17);
    const auto reply = in.ConsumeRemainingBytes<std::uint8_t>();
    tq::fuzz::resetFakePrinter(reply, chunk);

    // The reply replaces the instruction when both share a buffer.
    const bool shared = flags & 4;
    // A shared buffer must hold the whole instruction even if the room is smaller: 200 instruction
    // bytes with a room of 50 need 200, and the reply may still use only the first 50.
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(room, shared ? instruction.size() : 0), kUntouched);
    if (shared)
        std::copy(instruction.begin(), instruction.end(), buffer.begin());
    const std::vector<std::uint8_t> before = buffer;
    const void* bytes = shared ? static_cast<const void*>(buffer.data()) : instruction.data();
    // Passed in as the room and read afterwards as the length of the reply.
    quint32 length = room;
    const bool done = tq::link::SessionWriteAndRead(QString::fromLatin1(kFakePrinter), bytes,
                                                    quint32(instruction.size()), length, buffer.data());

    if (instruction.size() > tq::link::kSessionDataRoom) {
        // Refusal has to be complete: failure, a length of zero, nothing at the printer and the
        // buffer as it was, including a shared instruction.
        check(!done && length == 0 && tq::fuzz::fakePrinterWritten().empty() && buffer == before,
              "an instruction over the block's room was sent");
        return;
    }
    check(tq::fuzz::fakePrinterWritten() == instruction, "the printer got other bytes than the instruction");
    const std::size_t expected =
        std::min<std::size_t>({instruction.empty() ? 0 : reply.size(), room, tq::link::kSessionDataRoom});
    check(length == expected, "the reply length is not the reply cut to the room");
    check(done == (std::min(room, tq::link::kSessionDataRoom) == 0 || expected > 0),
          "the result does not tell the exchange");
    check(std::equal(reply.begin(), reply.begin() + std::ptrdiff_t(expected), buffer.begin()),
          "the reply is not handed back");
    // The comparison runs to the buffer's end, beyond the room where a shared instruction is
    // longer, so the instruction's tail must survive too.
    check(
        std::equal(buffer.begin() + std::ptrdiff_t(expected), buffer.end(), before.begin() + std::ptrdiff_t(expected)),
        "bytes past the reply were written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tq::fuzz::setUpFakeSpooler();
    FuzzedDataProvider in(data, size);
    if (in.ConsumeBool())
        checkComponent(in);
    else
        checkHost(in);
    return 0;
}
