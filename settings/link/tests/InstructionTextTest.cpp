#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <gtest/gtest.h>

using namespace tq::link;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QByteArray kEnterBytes = bytes({0x1B, 0x1D, 0x1E, 0x05, 0x01, 0x1B, 0x1D, 0x1F});

struct ReaderCase {
    const char* text;
    QByteArray free;   // HexString2AnsiString
    QByteArray worker; // WorkerHexString2Bytes
};

} // namespace

TEST(InstructionReaders, FreeAndWorkerReadersOnTable)
{
    const ReaderCase cases[] = {
        {"1B 1D 1E 05 01 1B 1D 1F", kEnterBytes, kEnterBytes},
        {"1B1D1E05011B1D1F", kEnterBytes, kEnterBytes},
        {"1B\t1D  1E 05 01 1B 1D 1F", kEnterBytes, kEnterBytes},
        {"  1b 1d 1e 05 01 1b 1d 1f  ", kEnterBytes, kEnterBytes},
        {"1B 1D 1", bytes({0x1B, 0x1D}), bytes({0x1B, 0x1D})},
        {"1B ZZ 1E", bytes({0x1B, 0x1E}), bytes({0x1B, 0x00, 0x1E})},
        {"", {}, {}},
        {" \t ", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexString2AnsiString(QString::fromLatin1(c.text), false), c.free);
        EXPECT_EQ(WorkerHexString2Bytes(QString::fromLatin1(c.text)), c.worker);
    }
}

TEST(InstructionReaders, VisibleConversionMasksControlBytes)
{
    EXPECT_EQ(HexString2AnsiString(QStringLiteral("41 0D 7F"), true), QByteArray("A.."));
    EXPECT_EQ(HexString2AnsiString(QStringLiteral("41 0D 7F"), false), bytes({0x41, 0x0D, 0x7F}));
}

TEST(InstructionReaders, FixedStrideReadsOnlyCanonicalText)
{
    EXPECT_EQ(HexString2Bytes(QStringLiteral("1B 1D 1E 05 01 1B 1D 1F")), kEnterBytes);
    EXPECT_EQ(HexString2Bytes(QStringLiteral("1b 1d 1e 05 01 1b 1d 1f")), kEnterBytes);
    // Any single separator is skipped unseen.
    EXPECT_EQ(HexString2Bytes(QStringLiteral("1B-1D,1E")), bytes({0x1B, 0x1D, 0x1E}));
    // A trailing blank adds no byte.
    EXPECT_EQ(HexString2Bytes(QStringLiteral("1B 1D ")), bytes({0x1B, 0x1D}));

    const char* broken[] = {
        "1B1D1E05011B1D1F",          // no separators: the stride lands inside pairs
        "1B\t1D  1E 05 01 1B 1D 1F", // two blanks shift every later pair
        "1B ZZ 1E",
        "1B 1D 1", // a lone last digit is no pair
        "",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(HexString2Bytes(QString::fromLatin1(text)), tq::EConvertError);
    }
}

TEST(InstructionReaders, ConversionErrorIsAStdException)
{
    QByteArray buffer("keep");
    try {
        HexString2Bytes(QStringLiteral("1B ZZ"), buffer);
        FAIL() << "no error raised";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("ZZ"), std::string::npos);
    }
    EXPECT_EQ(buffer, QByteArray("keep")); // nothing converted, nothing handed out
    EXPECT_EQ(HexString2Bytes(QStringLiteral("1B 1D"), buffer), 2);
    EXPECT_EQ(buffer, bytes({0x1B, 0x1D}));
}

TEST(InstructionWriters, BytesToTextRoundTrips)
{
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
        return b;
    }();
    const QString packed = Bytes2HexString(all);
    EXPECT_EQ(packed.size(), 512);
    EXPECT_TRUE(packed.startsWith(QStringLiteral("000102")));
    EXPECT_TRUE(packed.endsWith(QStringLiteral("FDFEFF")));
    EXPECT_EQ(WorkerHexString2Bytes(packed), all);

    const QString canonical = Bytes2InstructionText(all);
    EXPECT_EQ(HexString2Bytes(canonical), all);
    EXPECT_EQ(Bytes2InstructionText(kEnterBytes), QString::fromLatin1(instr::kEnterInstruction));
    EXPECT_EQ(Bytes2InstructionText({}), QString());
}

TEST(InstructionWriters, HexByteBringsValueIntoByteRange)
{
    const std::pair<int, const char*> cases[] = {{0, "00"},   {5, "05"},  {0xAB, "AB"}, {255, "FF"},
                                                 {256, "00"}, {-1, "FF"}, {-64, "C0"},  {300, "2C"}};
    for (auto [value, text] : cases)
        EXPECT_EQ(HexByte(value), QString::fromLatin1(text)) << value;
}

TEST(InstructionWriters, ItemTextsWithDefaultPieces)
{
    using namespace instr;
    const QString set = ComposeItemSetText(kEnterInstruction, QStringLiteral("1B 1D 1E 06 10"), HexByte(5),
                                           kInstructionTail, kSaveInstruction);
    EXPECT_EQ(set, QStringLiteral("1B 1D 1E 05 01 1B 1D 1F 1B 1D 1E 06 10 05 1B 1D 1F "
                                  "1B 1D 1E 05 02 1B 1D 1F"));
    EXPECT_EQ(HexString2Bytes(set).size(), 25);

    EXPECT_EQ(ComposeItemReadText(kGetValueClass, QStringLiteral("4E"), kInstructionTail),
              QString::fromLatin1(kReadMeasuredLength));
}

TEST(InstructionSet, EveryConstantIsCanonicalText)
{
    using namespace instr;
    const char* all[] = {kFrameHead,
                         kFrameTail,
                         kEnterInstruction,
                         kSaveInstruction,
                         kInstructionTail,
                         kGetValueClass,
                         kReturnPrefix,
                         kSetItemHead,
                         kDirectSetHead,
                         kSetTopOfFormHead,
                         kSetBookletHeightHead,
                         kSetLeftSpaceHead,
                         kSetCopyModeHead,
                         kReadInvoiceGroup4,
                         kReadInvoiceGroup3,
                         kStartLengthDetect,
                         kReadMeasuredLength,
                         kIdentifyHead,
                         kMenuFileRequest,
                         kMenuReplyMarker,
                         kMenuContainerMagic,
                         kInkTaskHead,
                         kHeadClean,
                         kDeepClean,
                         kHeadChangeStart,
                         kInkBoxChange,
                         kRollerClean,
                         kChangeFinished,
                         kChangeAbort,
                         kHeadChangeAbort,
                         kModeFrameHead,
                         kPrintAlignmentHead,
                         kReadAlignmentHead,
                         kSetDryTimeHead,
                         kDryTimeCommit,
                         kReadDryTime,
                         kReadPageCount,
                         kReadInkQuantity,
                         kQualityDraft,
                         kQualityNormal,
                         kQualityBest};
    for (const char* text : all) {
        SCOPED_TRACE(text);
        const QString t = QString::fromLatin1(text);
        const QByteArray b = HexString2Bytes(t); // throws on a malformed constant
        EXPECT_EQ(Bytes2InstructionText(b), t);
    }
    // Complete frames open with the head and close with the tail.
    for (const char* text :
         {kEnterInstruction, kSaveInstruction, kHeadClean, kDeepClean, kHeadChangeStart, kHeadChangeAbort, kReadDryTime,
          kReadPageCount, kReadInkQuantity, kMenuFileRequest, kStartLengthDetect}) {
        const QString t = QString::fromLatin1(text);
        EXPECT_TRUE(t.startsWith(QLatin1String(kFrameHead)) && t.endsWith(QLatin1String(kFrameTail))) << text;
    }
    EXPECT_EQ(HexString2Bytes(QString::fromLatin1(kHeadChangeStart)).size(), 17);
    EXPECT_EQ(HexString2Bytes(QString::fromLatin1(kReadInvoiceGroup3)).size(), 12);
}

TEST(InstructionSearch, FindMemOnTable)
{
    const QByteArray head = bytes({0x1B, 0x1D, 0x1E});
    struct Case {
        QByteArray mem;
        int size2;
        int expected;
    };
    const Case cases[] = {
        {bytes({0x00, 0x1B, 0x1D, 0x1E, 0x05}), 5, 1},
        {bytes({0x1B, 0x1D, 0x1E}), 3, 0}, // pattern fills the searched length
        {bytes({0x00, 0x00, 0x1B, 0x1D}), 4, -1},
        {bytes({0x00, 0x00, 0x1B, 0x1D, 0x1E}), 4, -1},                  // the byte after the length would complete it
        {bytes({0x1B, 0x1D, 0x1B, 0x1D, 0x1E, 0x1B, 0x1D, 0x1E}), 8, 2}, // smallest offset
        {bytes({0x1B, 0x1D}), 2, -1},                                    // shorter than the pattern
        {QByteArray(), 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Bytes2InstructionText(c.mem).toStdString());
        EXPECT_EQ(FindMem(head.constData(), c.mem.constData(), 3, c.size2), c.expected);
        EXPECT_EQ(FindMem(head, c.mem, c.size2), c.expected);
    }
    const QByteArray mem = bytes({0x1B, 0x1D, 0x1E});
    EXPECT_EQ(FindMem(head.constData(), mem.constData(), 0, 3), -1);
    EXPECT_EQ(FindMem(nullptr, mem.constData(), 3, 3), -1);
    // The QByteArray form never searches past the array, whatever length it is told.
    EXPECT_EQ(FindMem(head, bytes({0x00, 0x1B, 0x1D}), 100), -1);
}
