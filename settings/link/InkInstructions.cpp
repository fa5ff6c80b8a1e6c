#include "link/InkInstructions.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"

namespace tq::link::ink {
namespace {

// An alignment value byte at or above this stands for a negative value (byte - 256).
constexpr int kFirstNegativeByte = 192;

} // namespace

QString AlignmentQualityByte(const QString& itemName, int quality)
{
    if (itemName == QLatin1String("Ink_Adjust600") || quality == kQualityNormalNumber)
        return QString::fromLatin1(instr::kQualityNormal);
    if (itemName == QLatin1String("Ink_Adjust1200") || quality == kQualityBestNumber)
        return QString::fromLatin1(instr::kQualityBest);
    return QString::fromLatin1(instr::kQualityDraft);
}

QString AlignmentQualityText(int quality)
{
    switch (quality) {
    case kQualityDraftNumber:
        return QString::fromLatin1(instr::kQualityDraft);
    case kQualityNormalNumber:
        return QString::fromLatin1(instr::kQualityNormal);
    default:
        return QString::fromLatin1(instr::kQualityBest);
    }
}

qint32 AlignmentValueOfByte(quint8 byte)
{
    return byte >= kFirstNegativeByte ? qint32(byte) - 256 : qint32(byte);
}

QString AlignmentReadText(const QString& qualityByte)
{
    return JoinInstructionText({instr::kReadAlignmentHead, qualityByte, instr::kFrameTail});
}

QString AlignmentPrintText(const QString& qualityByte)
{
    return JoinInstructionText({instr::kPrintAlignmentHead, qualityByte, instr::kFrameTail});
}

QString AlignmentSetText(const QString& enter, const QString& setInstruction, const QString& qualityText, qint32 value,
                         const QString& tail, const QString& save)
{
    return JoinInstructionText({enter, setInstruction.trimmed(), qualityText, HexByte(value), tail, save});
}

QByteArray DryTimeSetBytes(int position)
{
    const int units = position * kDryTimeUnitsPerStep;
    // The time, low byte first, then the frame that makes the printer take it.
    const QString text = JoinInstructionText(
        {instr::kSetDryTimeHead, HexByte(units % 256), HexByte(units / 256), instr::kFrameTail, instr::kDryTimeCommit});
    return HexString2Bytes(text);
}

int DryTimePositionOf(quint8 low, quint8 high)
{
    return (low + 256 * high) / kDryTimeUnitsPerStep;
}

} // namespace tq::link::ink
