#pragma once
// Instruction text: the readable form in which every printer instruction is stored and passed
// around ("1B 1D 1E 05 01 1B 1D 1F": two upper-case hexadecimal digits per byte, one blank
// between bytes). Instructions become bytes only just before they reach a transport.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace tq {

// Raised for an unreadable number where the program cannot go on (an unreadable pair in
// fixed-stride text, a serial rule without a readable bound). It derives from std::exception,
// so the application's general error report (tq::ui::Application::notify) shows its message;
// code that runs outside an event handler catches it and calls tq::ui::reportGeneralError.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace link {

// Free reader: drops every blank and tab, then reads two characters at a time. A pair that is
// not a two-digit hexadecimal number is skipped; a last single character is ignored. With
// bVisibleConv every byte below 0x20 or above 0x7E becomes '.' (for display only).
QByteArray HexString2AnsiString(const QString& strHexString, bool bVisibleConv = false);

// The worker's reader: cleans and pairs like HexString2AnsiString, but the byte count is fixed
// at (cleaned length) / 2 and an unreadable pair leaves a zero byte in its place.
QByteArray WorkerHexString2Bytes(const QString& strHexString);

// Fixed-stride reader for canonical text: byte i is read from characters 3i and 3i+1 (0-based),
// the characters between pairs are never looked at. The count is (length - 1) / 3 + 1.
// Throws EConvertError for a pair that is not two hexadecimal digits (nothing is returned,
// so nothing is sent). Empty text has no pair and throws as well.
QByteArray HexString2Bytes(const QString& text);
// Buffer form: resizes buffer to the byte count and returns it.
int HexString2Bytes(const QString& text, QByteArray& buffer);

// Bytes as upper-case digit pairs without separators ("1B1D1E"), the worker's input form.
QString Bytes2HexString(const QByteArray& bytes);
QString Bytes2HexString(const void* data, std::size_t size);

// Bytes as canonical instruction text ("1B 1D 1E"), for composing and for debug lines.
QString Bytes2InstructionText(const QByteArray& bytes);

// One value byte as two upper-case digits ("%.2X"); the value is first brought into 0..255.
QString HexByte(int value);

// Joins pieces of instruction text with single blanks, as every composed text is built.
QString JoinInstructionText(std::initializer_list<QString> pieces);
QString JoinInstructionText(const QStringList& pieces);

// Set text of one item: enter, the item's set head, the value bytes, tail, save.
QString ComposeItemSetText(const QString& enter, const QString& setInstruction, const QString& valueBytes,
                           const QString& tail, const QString& save);
// Read text of one item: value-read head, "01", the item's id, tail.
QString ComposeItemReadText(const QString& getValueClass, const QString& getInstruction, const QString& tail);

// Smallest offset i >= 0 at which the size1 bytes of pSub lie inside the first size2 bytes of
// pMem; -1 when there is none (also for an empty pattern or a null pointer).
int FindMem(const void* pSub, const void* pMem, int size1, int size2);
int FindMem(const QByteArray& sub, const QByteArray& mem, int size2);

} // namespace link
} // namespace tq
