/*
 * Runs printer instructions through a named block and checks what reaches the printer and what
 * comes back. makeBlock fills the block with the printer name, the instruction and the room for a
 * reply; query then opens the printer and asks for the data value that bears the block's name, so
 * that the instruction goes out through the fake USB library and the reply lands in the same
 * block. The block has to exist under that name before the query. Success shows in the first byte
 * of the value, the reply length in the block.
 */
#include "SpoolerTestSupport.h"

#include "profile/Profile.h"
#include "session/NamedBlock.h"
#include "session/SessionId.h"
#include "spooler/PortComponent.h"
#include "spooler/Spooler.h"

#include <cstring>

namespace tq::spooler::test {
namespace {

using tq::session::NamedBlock;

// Stores the lowest byte first at any alignment: 65409 is 0xFF81 and becomes 81 FF 00 00.
void putU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more does not run
// into the sign bit of an int.
std::uint32_t getU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A block filled the way the settings program fills it.
std::unique_ptr<NamedBlock> makeBlock(const std::string& name, const std::string& printer,
                                      const std::string& instruction, std::uint32_t room)
{
    auto b = NamedBlock::create(name, block::kSize);
    if (!b)
        return nullptr;
    std::uint8_t* d = b->data();
    // This field works both ways: it carries the room for the reply into the query and the length
    // of the reply out of it. With room 64 and an 11-byte reply it goes from 64 to 11.
    putU32(d + block::kReplyOffset, room);
    std::string field = sessionNameField(printer);
    // Copies the full width of the field whatever the length of the name, so it relies on
    // sessionNameField padding its result to kNameBytes.
    std::memcpy(d + block::kNameOffset, field.data(), block::kNameBytes);
    putU32(d + block::kCountOffset, static_cast<std::uint32_t>(instruction.size()));
    putU32(d + block::kSizeOffset, block::kSize);
    // The instruction and later the reply share this area, so a reply overwrites the instruction.
    // The caller keeps the instruction short enough for the block.
    std::memcpy(d + block::kDataOffset, instruction.data(), instruction.size());
    return b;
}

std::string blockName()
{
    return "Session\\" + std::to_string(tq::session::currentSessionId()) + "\\TQPRW_APP1";
}

const std::string kRead("\x1B\x1D\x1E\x03\x10\x1B\x1D\x1F", 8);
// The length is given because the bytes contain a zero; without it the string would end after six
// of its eleven bytes.
const std::string kReply("\x1B\x1D\x1E\x83\x10\x02\x00\x05\x1B\x1D\x1F", 11);
const std::string kLongName = "Ostravel ZT-408 on the second floor, next to the kitchen";

class PortComponentTest : public SpoolFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp resets the fake library, so the printer and its reply can only be added
        // after it.
        SpoolFolderTest::SetUp();
        writePrinters("[ZT-408]\nDriver=Ostravel ZT-408\nPort=USB001\n"
                      "[" +
                      kLongName +
                      "]\nDriver=Ostravel ZT-408\nPort=USB001\n"
                      "[Parallel]\nDriver=Ostravel ZT-408\nPort=LPT1:\n");
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", "USB001", "MFG:Ostravel;MDL:ZT-408;");
        // A chunk far larger than the reply lets it arrive in one piece; the gathering test sets a
        // small chunk instead.
        setReply(kReply, 1 << 20);
    }

    static void setReply(const std::string& reply, int chunk)
    {
        fake_tqprw_set_reply(reinterpret_cast<const unsigned char*>(reply.data()), static_cast<int>(reply.size()),
                             chunk);
    }

    // The session road: the printer data query that hands the block to the port component.
    static bool query(const std::string& printer, std::uint32_t* result = nullptr)
    {
        ScopedPrinter p(printer, PRINTER_ALL_ACCESS);
        // Filled with a nonzero pattern so that a value left untouched would count as success; a
        // failure passes the tests only if the zero is really written.
        std::uint8_t value[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        std::uint32_t type = 0, needed = 0;
        std::uint32_t rc = getPrinterData(p.get(), blockName(), &type, value, &needed);
        if (result)
            *result = rc;
        // The return code alone does not tell success: the query can return ERROR_SUCCESS and
        // still report a failed exchange by a zero first byte. Callers that need to tell the two
        // apart pass result.
        return rc == ERROR_SUCCESS && type == REG_DWORD && needed == 4 && value[0] != 0;
    }
};

TEST_F(PortComponentTest, ReadThroughThePrinterDataQueryPutsTheReplyInTheBlock)
{
    auto b = makeBlock(blockName(), "ZT-408", kRead, 64);
    ASSERT_TRUE(b);
    ASSERT_TRUE(query("ZT-408"));
    auto sent = written();
    EXPECT_EQ(std::string(sent.begin(), sent.end()), kRead);
    ASSERT_EQ(getU32(b->data() + block::kReplyOffset), kReply.size());
    EXPECT_EQ(std::memcmp(b->data() + block::kDataOffset, kReply.data(), kReply.size()), 0);
    EXPECT_EQ(fake_tqprw_open_handles(), 0);
}

TEST_F(PortComponentTest, SetWithoutReplyRoomWritesOnly)
{
    const std::string set("\x1B\x1D\x1E\x04\x10\x01\x05\x1B\x1D\x1F", 10);
    auto b = makeBlock(blockName(), "ZT-408", set, 0);
    ASSERT_TRUE(query("ZT-408"));
    auto sent = written();
    EXPECT_EQ(std::string(sent.begin(), sent.end()), set);
    EXPECT_EQ(getU32(b->data() + block::kReplyOffset), 0u);
    // The instruction bytes stay as they were: nothing was read over them.
    EXPECT_EQ(std::memcmp(b->data() + block::kDataOffset, set.data(), set.size()), 0);
}

TEST_F(PortComponentTest, ReplyIsGatheredFromPartsAndNeverExceedsTheRoom)
{
    setReply(kReply + kReply, 3); // 22 bytes, three at a time
    // The room of 14 is no multiple of the chunk of 3: four parts give 12 bytes, and only two of
    // the next three may be stored.
    auto b = makeBlock(blockName(), "ZT-408", kRead, 14);
    // A marker just behind the room, beyond the 8 instruction bytes; it changes if a part is
    // stored without being cut.
    b->data()[block::kDataOffset + 14] = 0x5A;
    ASSERT_TRUE(query("ZT-408"));
    ASSERT_EQ(getU32(b->data() + block::kReplyOffset), 14u);
    EXPECT_EQ(std::memcmp(b->data() + block::kDataOffset, (kReply + kReply).data(), 14), 0);
    EXPECT_EQ(b->data()[block::kDataOffset + 14], 0x5A);

    // The eight bytes the room could not take are not mistaken for the next reply.
    b.reset();
    // makeBlock runs before the assignment destroys the old block, so without the reset above two
    // blocks of one name would exist at once.
    b = makeBlock(blockName(), "ZT-408", kRead, 64);
    ASSERT_TRUE(query("ZT-408"));
    // The whole reply is 22 bytes; the 8 left over from the first query would have made it 30.
    ASSERT_EQ(getU32(b->data() + block::kReplyOffset), 22u);
    EXPECT_EQ(std::memcmp(b->data() + block::kDataOffset, (kReply + kReply).data(), 22), 0);
}

TEST_F(PortComponentTest, LongPrinterNameIsCutToTheNameFieldAndStillAnswered)
{
    std::string field = sessionNameField(kLongName);
    ASSERT_EQ(field.size(), block::kNameBytes);
    // 31 characters of two bytes each fill 62 of the 64 bytes.
    EXPECT_EQ(field.substr(0, 62), tq::profile::utf8ToUtf16le(kLongName.substr(0, 31)));
    EXPECT_EQ(field.substr(62), std::string(2, '\0')); // the terminator, before the instruction bytes

    auto b = makeBlock(blockName(), kLongName, kRead, 64);
    // The query opens the printer by its full name of 56 characters while the block holds only the
    // first 31, so the two must be matched in their cut form.
    ASSERT_TRUE(query(kLongName));
    EXPECT_EQ(getU32(b->data() + block::kReplyOffset), kReply.size());
}

TEST_F(PortComponentTest, NameFieldNeverSplitsASurrogatePair)
{
    // 30 letters, then a character outside the basic plane (two UTF-16 units).
    std::string name = std::string(30, 'a') + "\xF0\x9F\x96\xA8" + "b";
    std::string field = sessionNameField(name);
    // The letters take 60 bytes. One more unit would fit before the terminator, but the pair needs
    // two, so it is dropped whole and the "b" behind it is not moved up.
    EXPECT_EQ(field.substr(0, 60), tq::profile::utf8ToUtf16le(std::string(30, 'a')));
    EXPECT_EQ(field.substr(60), std::string(4, '\0'));
}

TEST_F(PortComponentTest, FailuresAnswerWithAZeroFirstByteAndNoReply)
{
    struct Case {
        const char* what;
        std::string blockPrinter;
        std::string queriedPrinter;
        std::string instruction;
        bool failWrites;
        bool silentPrinter;
        std::uint32_t countOverride; // 0: the instruction's length
    };
    const Case cases[] = {
        {"block names another printer", "Other", "ZT-408", kRead, false, false, 0},
        {"port is not a USB port", "Parallel", "Parallel", kRead, false, false, 0},
        {"write fails", "ZT-408", "ZT-408", kRead, true, false, 0},
        {"printer stays silent", "ZT-408", "ZT-408", kRead, false, true, 0},
        {"count runs past the block", "ZT-408", "ZT-408", kRead, false, false, 65409},
    };
    for (const auto& c : cases) {
        // Clears the printer, the reply and the write failure of the case before, so the printer
        // is added again and a silent one simply gets no reply.
        fake_tqprw_reset();
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", "USB001", "MFG:Ostravel;MDL:ZT-408;");
        fake_tqprw_fail_writes(c.failWrites);
        if (!c.silentPrinter)
            setReply(kReply, 1 << 20);
        auto b = makeBlock(blockName(), c.blockPrinter, c.instruction, 64);
        ASSERT_TRUE(b) << c.what;
        if (c.countOverride)
            putU32(b->data() + block::kCountOffset, c.countOverride);
        std::uint32_t rc = 99;
        EXPECT_FALSE(query(c.queriedPrinter, &rc)) << c.what;
        // The query itself succeeds in these cases; the failure is told by the value and by a
        // reply length of 0 in place of the room of 64.
        EXPECT_EQ(rc, ERROR_SUCCESS) << c.what;
        EXPECT_EQ(getU32(b->data() + block::kReplyOffset), 0u) << c.what;
        EXPECT_EQ(fake_tqprw_open_handles(), 0) << c.what;
    }
}

TEST_F(PortComponentTest, MissingBlockOrSmallValueBufferIsRefused)
{
    EXPECT_FALSE(query("ZT-408")); // no block was made
    auto b = makeBlock(blockName(), "ZT-408", kRead, 64);
    ScopedPrinter p("ZT-408", PRINTER_ALL_ACCESS);
    std::uint8_t small[2];
    std::uint32_t type = 0, needed = 0;
    // A block is present this time, so the refusal comes from the two-byte buffer alone. It has to
    // come before the instruction is sent, which the check for no written bytes confirms.
    EXPECT_EQ(getPrinterData(p.get(), blockName(), &type, small, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, 4u);
    EXPECT_TRUE(written().empty());
    // A session block name is never stored as data.
    std::uint8_t one[4] = {1};
    EXPECT_EQ(setPrinterData(p.get(), blockName(), REG_DWORD, one), ERROR_INVALID_PARAMETER);
}

// Names that match are routed to the port component, others are ordinary printer data. The middle
// part must be present and made of digits, and the match regards case.
TEST(SessionBlockName, OnlyTheSessionPatternIsRecognised)
{
    struct Case {
        const char* name;
        bool block;
    };
    const Case cases[] = {
        {"Session\\1\\TQPRW_APP1", true},
        {"Session\\4294967294\\TQPRW_APP1", true},
        {"Session\\\\TQPRW_APP1", false},
        {"Session\\1/..\\TQPRW_APP1", false},
        {"TimeData", false},
        {"session\\1\\TQPRW_APP1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSessionBlockName(c.name), c.block) << c.name;
}

} // namespace
} // namespace tq::spooler::test
