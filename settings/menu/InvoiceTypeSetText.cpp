#include "menu/InvoiceTypeSetText.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"
#include "menu/ItemSetText.h"

#include <QStringList>

#include <cmath>

namespace tq::menu::invoice {
namespace {

namespace instr = tq::link::instr;

// Value bytes of the frames; two-byte values carry the sign in bit 15.
constexpr quint32 kByte = 1;
constexpr quint32 kWordBytes = 2;
constexpr int kMaxMagnitude = 0x7FFF;
constexpr quint8 kNegativeHighByte = 0x80;

// Reply positions (a page reply: six header bytes, then code, count and value per item).
constexpr int kMinReply = 12;        // shorter replies are ignored
constexpr int kTopOfFormAt = 8;      // two bytes
constexpr int kLeftSpaceAt = 12;     // one byte
constexpr int kCopyModeAt = 15;      // one byte
constexpr int kBookletHeightAt = 18; // two bytes

QString frame(const char* head, const QString& valueBytes)
{
    return tq::link::JoinInstructionText(
        {QString::fromLatin1(head), valueBytes, QString::fromLatin1(instr::kInstructionTail)});
}

bool has(const QByteArray& reply, int at, int size)
{
    return reply.size() >= at + size;
}

quint8 byteAt(const QByteArray& reply, int at)
{
    return quint8(reply[at]);
}

int signedWordAt(const QByteArray& reply, int at)
{
    return byteAt(reply, at + 1) == kNegativeHighByte ? -int(byteAt(reply, at))
                                                      : byteAt(reply, at) | (byteAt(reply, at + 1) << 8);
}

} // namespace

int CopyModeValueOfEntry(int entry)
{
    return entry == 0 ? kCopyModeAuto : entry - 1;
}

int CopyModeEntryOfValue(int value)
{
    return value == kCopyModeAuto ? 0 : value + 1;
}

bool BookletSixtiethsOfMm(double mm, std::optional<int>& sixtieths)
{
    sixtieths.reset();
    if (!(std::abs(mm) > kMinBookletMm))
        return !std::isnan(mm);
    // The millimetres at single precision, halves to even, as the printer's own tools round them.
    const double value = std::nearbyint(double(float(mm)) / kMmPerInch * kSixtieths);
    if (!(value >= 0 && value <= kMaxMagnitude))
        return false;
    sixtieths = int(value);
    return true;
}

double WholeMillimetresOf(int sixtieths)
{
    return std::nearbyint(sixtieths / kSixtieths * kMmPerInch);
}

QString InvoiceTypeReadText(bool booklet)
{
    return QString::fromLatin1(booklet ? instr::kReadInvoiceGroup4 : instr::kReadInvoiceGroup3);
}

QString InvoiceTypeSetText(const InvoiceTypeValues& values)
{
    QStringList text{QString::fromLatin1(instr::kEnterInstruction)};
    if (values.topOfForm)
        text << frame(instr::kSetTopOfFormHead, ValueBytesText(kWordBytes, *values.topOfForm));
    if (values.bookletHeight)
        text << frame(instr::kSetBookletHeightHead, ValueBytesText(kWordBytes, *values.bookletHeight));
    if (values.leftSpace)
        text << frame(instr::kSetLeftSpaceHead, ValueBytesText(kByte, *values.leftSpace));
    if (values.copyEntry)
        text << frame(instr::kSetCopyModeHead, ValueBytesText(kByte, CopyModeValueOfEntry(*values.copyEntry)));
    text << QString::fromLatin1(instr::kSaveInstruction);
    return tq::link::JoinInstructionText(text);
}

InvoiceTypeValues InvoiceTypeValuesOfReply(const QByteArray& reply, bool booklet)
{
    InvoiceTypeValues values;
    if (reply.size() < kMinReply)
        return values;
    // Each value is taken only when its bytes arrived.
    values.topOfForm = signedWordAt(reply, kTopOfFormAt);
    if (has(reply, kLeftSpaceAt, 1))
        values.leftSpace = byteAt(reply, kLeftSpaceAt);
    if (has(reply, kCopyModeAt, 1))
        values.copyEntry = CopyModeEntryOfValue(byteAt(reply, kCopyModeAt));
    if (booklet && has(reply, kBookletHeightAt, 2))
        values.bookletHeight = signedWordAt(reply, kBookletHeightAt);
    return values;
}

} // namespace tq::menu::invoice
