#pragma once
// The alignment and drying-time instructions the ink dialogs and the printer application's
// pages send, and the values of their replies: one place for the quality a read, print or set
// works on and for the drying time's units.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace tq::link::ink {

// Print qualities of the alignment, as the dialog numbers them.
inline constexpr int kQualityDraftNumber = 1;
inline constexpr int kQualityNormalNumber = 2;
inline constexpr int kQualityBestNumber = 3;
// Alignment values run from -10 to 10, one rule value per step.
inline constexpr int kAlignmentMin = -10;
inline constexpr int kAlignmentMax = 10;
inline constexpr int kAlignmentSteps = kAlignmentMax - kAlignmentMin + 1;
// Reply room of the alignment and drying-time reads.
inline constexpr quint32 kAlignmentReplyRoom = 11;
inline constexpr quint32 kDryTimeReplyRoom = 10;
// Drying time: five positions of 0.5 s in the printer's 10 ms units.
inline constexpr int kDryTimePositions = 5;
inline constexpr int kDryTimeUnitsPerStep = 50;

// The quality byte for reading and printing: an item named for a resolution keeps its own,
// else the chosen quality's.
QString AlignmentQualityByte(const QString& itemName, int quality);
// The quality text for setting, from the quality alone.
QString AlignmentQualityText(int quality);
// An alignment value byte of the printer: 192 to 255 stand for -64 to -1.
qint32 AlignmentValueOfByte(quint8 byte);
// Instruction texts: read the value of a quality, print its pattern.
QString AlignmentReadText(const QString& qualityByte);
QString AlignmentPrintText(const QString& qualityByte);
// The set text: enter, the item's set head, quality text, value byte, tail, save.
QString AlignmentSetText(const QString& enter, const QString& setInstruction, const QString& qualityText, qint32 value,
                         const QString& tail, const QString& save);

// The bytes that set the drying time to a position (0 to 4) and make the printer take it.
QByteArray DryTimeSetBytes(int position);
// The position of the two reply bytes of a drying-time read (low byte first).
int DryTimePositionOf(quint8 low, quint8 high);

} // namespace tq::link::ink
