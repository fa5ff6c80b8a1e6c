#pragma once
// The instructions the settings program composes itself, as canonical instruction text.
// Variable parts (quality, values, challenge) are appended by the sender with HexByte.
// Every frame is ESC GS RS <class> <parameters> ESC GS US.

namespace tq::link::instr {

// Frame
inline constexpr char kFrameHead[] = "1B 1D 1E"; // ESC GS RS
inline constexpr char kFrameTail[] = "1B 1D 1F"; // ESC GS US

// Setting transaction (defaults of the menu's global settings)
inline constexpr char kEnterInstruction[] = "1B 1D 1E 05 01 1B 1D 1F"; // open a setting transaction
inline constexpr char kSaveInstruction[] = "1B 1D 1E 05 02 1B 1D 1F";  // store what was set
inline constexpr char kInstructionTail[] = "1B 1D 1F";                 // close an item's frame
inline constexpr char kGetValueClass[] = "1B 1D 1E 05 03";             // head of a value read
inline constexpr char kReturnPrefix[] = "1B 1D 1E 05 03";              // head of a value-read reply

// Value-read reply: prefix, count byte, then entries of id, length n, n value bytes.
inline constexpr int kValueReplyCountOffset = 5;
inline constexpr int kValueReplyEntriesOffset = 6;

// Item set heads: class 04 sets an item by id; class 00 sets ids 19, 0B, 10 (one byte)
// and 1A (two bytes, low byte first) directly.
inline constexpr char kSetItemHead[] = "1B 1D 1E 04";
inline constexpr char kDirectSetHead[] = "1B 1D 1E 00";

// Invoice paper parameters (sub group 64 dialog)
inline constexpr char kSetTopOfFormHead[] = "1B 1D 1E 04 13";                          // + lo hi, sign in bit 15
inline constexpr char kSetBookletHeightHead[] = "1B 1D 1E 00 1A";                      // + lo hi, 1/60 inch
inline constexpr char kSetLeftSpaceHead[] = "1B 1D 1E 00 0B";                          // + v, 1/10 inch
inline constexpr char kSetCopyModeHead[] = "1B 1D 1E 00 10";                           // + v, 7 automatic
inline constexpr char kReadInvoiceGroup4[] = "1B 1D 1E 05 03 04 4B 0A 0F 4D 1B 1D 1F"; // with booklet height
inline constexpr char kReadInvoiceGroup3[] = "1B 1D 1E 05 03 03 4B 0A 0F 1B 1D 1F";    // without booklet height
inline constexpr char kStartLengthDetect[] = "1B 1D 1E 00 1B 00 00 1B 1D 1F"; // automatic page-length detection
inline constexpr char kReadMeasuredLength[] = "1B 1D 1E 05 03 01 4E 1B 1D 1F";

// Menu download: identification (+ eight challenge bytes + tail), menu file request.
inline constexpr char kIdentifyHead[] = "1B 1D 1E 04 0F 08";
inline constexpr char kMenuFileRequest[] = "1B 1D 1E 06 03 1B 1D 1F";
inline constexpr char kMenuReplyMarker[] = "1B 1D 1E 06 03";
inline constexpr char kMenuContainerMagic[] = "51 58 01 00"; // "QX", version 1

// Ink maintenance tasks: 1B 1D 1E 10 c 1B 1D 1F
inline constexpr char kInkTaskHead[] = "1B 1D 1E 10";
inline constexpr char kHeadClean[] = "1B 1D 1E 10 01 1B 1D 1F";
inline constexpr char kDeepClean[] = "1B 1D 1E 10 02 1B 1D 1F";
inline constexpr char kHeadChangeStart[] =
    "1B 1D 1E 11 13 00 1B 1D 1F 1B 1D 1E 10 03 1B 1D 1F"; // mode frame 00, then code 03
inline constexpr char kInkBoxChange[] = "1B 1D 1E 10 05 1B 1D 1F";
inline constexpr char kRollerClean[] = "1B 1D 1E 10 06 1B 1D 1F";
inline constexpr char kChangeFinished[] = "1B 1D 1E 10 07 1B 1D 1F";
inline constexpr char kChangeAbort[] = "1B 1D 1E 10 08 1B 1D 1F";
inline constexpr char kHeadChangeAbort[] =
    "1B 1D 1E 10 08 1B 1D 1F 1B 1D 1E 11 13 01 1B 1D 1F";  // code 08, then mode frame 01
inline constexpr char kModeFrameHead[] = "1B 1D 1E 11 13"; // + flag + tail

// Print-head alignment, pp = print quality
inline constexpr char kQualityDraft[] = "00";
inline constexpr char kQualityNormal[] = "01";
inline constexpr char kQualityBest[] = "02";
inline constexpr char kPrintAlignmentHead[] = "1B 1D 1E 10 10 01"; // + pp + tail
inline constexpr char kReadAlignmentHead[] = "1B 1D 1E 12 02 01";  // + pp + tail; one byte at offset 7

// Ink drying time, units of 10 ms
inline constexpr char kSetDryTimeHead[] = "1B 1D 1E 11 1D";            // + ll hh + tail
inline constexpr char kDryTimeCommit[] = "1B 1D 1E 10 00 01 1B 1D 1F"; // follows the set frame
inline constexpr char kReadDryTime[] = "1B 1D 1E 12 09 1B 1D 1F";      // two bytes at offset 5

// Counters
inline constexpr char kReadPageCount[] = "1B 1D 1E 12 07 02 1B 1D 1F";   // four bytes at offset 6
inline constexpr char kReadInkQuantity[] = "1B 1D 1E 12 07 07 1B 1D 1F"; // one byte at offset 6

// Data offsets of class-12 query replies: 4 plus the query bytes between class and tail.
inline constexpr int kReadAlignmentDataOffset = 7;
inline constexpr int kReadDryTimeDataOffset = 5;
inline constexpr int kReadCounterDataOffset = 6;

} // namespace tq::link::instr
