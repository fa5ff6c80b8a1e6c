#pragma once
// The paper parameters of the invoice types (sub group 64, value index 3 and 4): top of form,
// booklet height, left space and copy mode. Their codes and value tables are fixed, not the
// menu's; the settings program's invoice-type dialog and the printer application's page both
// compose their set and read instructions and read the replies here.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tq::menu::invoice {

// The value indexes of a sub group 64 item that open these parameters: 3 without the booklet
// height, 4 with it.
inline constexpr int kValueIndexWithoutBooklet = 3;
inline constexpr int kValueIndexWithBooklet = 4;

// Top of form n = -19 ... 70 (1/60 inch), left space 0 ... 5 (1/10 inch), copy mode entries:
// automatic, then 1 ... 7 layers.
inline constexpr int kTopOfFormFirst = -19;
inline constexpr int kTopOfFormLast = 70;
inline constexpr int kLeftSpaceCount = 6;
inline constexpr int kLayerCount = 7;
inline constexpr int kCopyModeAuto = 7; // printer value of the automatic entry
inline constexpr double kMmPerInch = 25.4;
inline constexpr double kSixtieths = 60.0;
inline constexpr double kTenths = 10.0;
// A booklet height must be more than this many millimetres to be sent.
inline constexpr double kMinBookletMm = 1.0;

// The values of a set, or of a read; an empty one is not sent, or was not in the reply.
struct InvoiceTypeValues {
    std::optional<int> topOfForm;     // 1/60 inch
    std::optional<int> bookletHeight; // 1/60 inch
    std::optional<int> leftSpace;     // 1/10 inch
    std::optional<int> copyEntry;     // 0 automatic, k: k layers
};

// The copy mode's printer value of an entry and back.
int CopyModeValueOfEntry(int entry);
int CopyModeEntryOfValue(int value);
// The booklet height in 1/60 inch of a height in millimetres: false when the printer cannot take
// it (negative, or beyond bit 15, its sign); sixtieths left empty when it is 1 mm or less, which
// is not sent.
bool BookletSixtiethsOfMm(double mm, std::optional<int>& sixtieths);
// Whole millimetres of a length in 1/60 inch.
double WholeMillimetresOf(int sixtieths);

// The read instruction, with or without the booklet height.
QString InvoiceTypeReadText(bool booklet);
// One instruction: enter, each given value's frame (top of form, booklet height, left space,
// copy mode), save.
QString InvoiceTypeSetText(const InvoiceTypeValues& values);
// The values of a read's reply (from its head on); none of a reply shorter than 12 bytes. The
// booklet height only when it was asked for.
InvoiceTypeValues InvoiceTypeValuesOfReply(const QByteArray& reply, bool booklet);

} // namespace tq::menu::invoice
