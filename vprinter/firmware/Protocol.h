#pragma once
// The printer's instruction bytes: every instruction the firmware answers is framed as
// ESC GS RS <class> <parameters> ESC GS US.
#include <array>
#include <cstdint>

namespace tq::vprinter::protocol {

constexpr std::array<std::uint8_t, 3> kFrameHead{0x1B, 0x1D, 0x1E}; // ESC GS RS
constexpr std::array<std::uint8_t, 3> kFrameTail{0x1B, 0x1D, 0x1F}; // ESC GS US

// Instruction classes (the byte after the frame head).
constexpr std::uint8_t kClassDirectSet = 0x00; // 00 id v..: set a paper parameter at once
constexpr std::uint8_t kClassSet = 0x04;       // 04 id v..: set an item
constexpr std::uint8_t kClassSetting = 0x05;   // 05 01 enter, 05 02 save, 05 03 read values
constexpr std::uint8_t kClassFile = 0x06;      // 06 03: send the menu file
constexpr std::uint8_t kClassTask = 0x10;      // ink maintenance tasks
constexpr std::uint8_t kClassMode = 0x11;      // modes and ink parameters
constexpr std::uint8_t kClassQuery = 0x12;     // counters and ink queries

// Class 05
constexpr std::uint8_t kSettingEnter = 0x01;
constexpr std::uint8_t kSettingSave = 0x02;
constexpr std::uint8_t kSettingRead = 0x03;

// Class 04: the identification request 04 0F 08 <8 challenge bytes>.
constexpr std::uint8_t kIdentify = 0x0F;
constexpr std::uint8_t kChallengeLength = 8;
// Class 04: top of form of cut sheets (two bytes, sign and magnitude).
constexpr std::uint8_t kSetTopOfForm = 0x13;

// Class 00
constexpr std::uint8_t kDirectMeasure = 0x1B; // 00 1B 00 00: measure the page length
constexpr std::uint8_t kDirectLeftSpace = 0x0B;
constexpr std::uint8_t kDirectCopyMode = 0x10;
constexpr std::uint8_t kDirectBookletHeight = 0x1A; // two bytes, low first
constexpr std::uint8_t kDirectParam19 = 0x19;

// Class 06
constexpr std::uint8_t kFileMenu = 0x03;

// Class 10 task codes
constexpr std::uint8_t kTaskInkParameters = 0x00; // 10 00 01: take the ink parameters just set
constexpr std::uint8_t kTaskClean = 0x01;
constexpr std::uint8_t kTaskDeepClean = 0x02;
constexpr std::uint8_t kTaskHeadChangeStart = 0x03;
constexpr std::uint8_t kTaskBoxChange = 0x05;
constexpr std::uint8_t kTaskRollerClean = 0x06;
constexpr std::uint8_t kTaskChangeFinished = 0x07;
constexpr std::uint8_t kTaskChangeAborted = 0x08;
constexpr std::uint8_t kTaskAlignmentPattern = 0x10; // 10 10 01 qq

// Class 11
constexpr std::uint8_t kModeChange = 0x13;     // 11 13 f: 00 head change mode on, 01 off
constexpr std::uint8_t kModeDryingTime = 0x1D; // 11 1D lo hi

// Class 12
constexpr std::uint8_t kQueryAlignment = 0x02; // 12 02 01 qq -> one byte
constexpr std::uint8_t kQueryCounter = 0x07;   // 12 07 02 pages (4 bytes), 12 07 07 ink (1 byte)
constexpr std::uint8_t kCounterPages = 0x02;
constexpr std::uint8_t kCounterInk = 0x07;
constexpr std::uint8_t kQueryDryingTime = 0x09; // 12 09 -> two bytes, low first

// Items the firmware keeps whatever its menu says: the invoice paper parameters.
constexpr std::uint8_t kItemTopOfForm = 0x4B;      // two bytes
constexpr std::uint8_t kItemLeftSpace = 0x0A;      // one byte
constexpr std::uint8_t kItemCopyMode = 0x0F;       // one byte, 7 automatic
constexpr std::uint8_t kItemBookletHeight = 0x4D;  // two bytes
constexpr std::uint8_t kItemMeasuredLength = 0x4E; // two bytes, 1/60 inch

// Print qualities of the alignment values.
constexpr int kQualityCount = 3; // 00 draft, 01 normal, 02 quality

// Status byte of the link.
constexpr std::uint8_t kStatusReady = 0x18; // selected, no error
constexpr std::uint8_t kStatusBusy = 0x1F;  // a maintenance task is working

} // namespace tq::vprinter::protocol
