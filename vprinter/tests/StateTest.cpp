// What the printer keeps in its state folder survives a restart.
#include "TestSupport.h"

#include "firmware/Firmware.h"
#include "state/PrinterState.h"

#include <fstream>

namespace tq::vprinter::test {
namespace {

std::string replyText(Firmware& firmware, const std::string& request)
{
    std::vector<std::uint8_t> all;
    for (const Reply& r : firmware.receive(hex(request)))
        all.insert(all.end(), r.bytes.begin(), r.bytes.end());
    return formatHexBytes(all);
}

TEST(StateFolderTest, EveryFieldSurvivesSaveAndLoad)
{
    TempDir dir;
    StateFolder folder(dir.file("state"));
    PrinterState s;
    s.model = "ZT-408";
    s.serial = "VP1";
    s.values = {{0x22, {0x03, 0x80}}, {0x30, {0xFD}}, {0x40, {0x01, 0x02, 0x03}}};
    s.alignment = {0xC0, 0x05, 0xFF};
    s.dryingTime = 350;
    s.pageCount = 70000;
    s.inkLevel = 42;
    s.measuredLength = 600;
    s.jobCount = 9;
    s.change = ChangeMode::Box;
    ASSERT_TRUE(folder.save(s));
    EXPECT_EQ(folder.load(), s);
}

TEST(StateFolderTest, MissingOrDamagedFileGivesANewPrinter)
{
    TempDir dir;
    StateFolder folder(dir.path());
    EXPECT_EQ(folder.load(), PrinterState{});
    std::ofstream(folder.stateFilePath()) << "[Values]\nZZ=01\n22=GG\n40=01 02 03 04\n[Ink]\nLevel=300\n";
    PrinterState s = folder.load();
    EXPECT_TRUE(s.values.empty());
    EXPECT_EQ(s.inkLevel, 100);
}

TEST(StateFolderTest, SavedValuesAnswerAfterRestart)
{
    TempDir dir;
    StateFolder folder(dir.path());
    FirmwareOptions options;
    options.persist = [&](const PrinterState& s) { ASSERT_TRUE(folder.save(s)); };
    const std::string reads = "1B 1D 1E 05 03 02 22 4B 1B 1D 1F 1B 1D 1E 12 09 1B 1D 1F "
                              "1B 1D 1E 12 02 01 01 1B 1D 1F";
    std::string before;
    {
        PrinterState state = folder.load();
        Firmware firmware(state, testMenu(), options);
        replyText(firmware, "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 23 90 01 1B 1D 1F 1B 1D 1E 04 13 05 80 1B 1D 1F "
                            "1B 1D 1E 04 51 01 03 1B 1D 1F 1B 1D 1E 05 02 1B 1D 1F "
                            "1B 1D 1E 11 1D 2C 01 1B 1D 1F 1B 1D 1E 10 00 01 1B 1D 1F");
        // Set but never saved: must not survive.
        replyText(firmware, "1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 04 31 05 1B 1D 1F");
        before = replyText(firmware, reads);
    }
    PrinterState state = folder.load();
    Firmware restarted(state, testMenu(), options);
    EXPECT_EQ(replyText(restarted, reads), before);
    EXPECT_EQ(before, "1B 1D 1E 05 03 02 22 02 90 01 4B 02 05 80 1B 1D 1F 1B 1D 1E 12 09 2C 01 1B 1D 1F "
                      "1B 1D 1E 12 02 01 01 03 1B 1D 1F");
    EXPECT_EQ(replyText(restarted, "1B 1D 1E 05 03 01 30 1B 1D 1F"), "1B 1D 1E 05 03 01 30 01 FD 1B 1D 1F");
}

} // namespace
} // namespace tq::vprinter::test
