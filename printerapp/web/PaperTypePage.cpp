/*
 * Serves one HTML page that shows the paper parameters of the printer's current invoice type and
 * takes new ones. serve() is the entry point: an authorized POST goes through post(), which starts
 * a measurement or sends the chosen values through the session, and the banner it returns is drawn
 * by render(). The values shown come from the session's snapshot, so drawing the page does not
 * wait for the printer. A measured height travels from measure() to a later renderRows() in
 * m_measured, under m_mutex because PAPPL serves clients on separate threads.
 */
#include "PaperTypePage.h"

#include "DeviceExchange.h"
#include "PageRequest.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace tq::printerapp {
namespace {

namespace invoice = menu::invoice;
namespace instr = link::instr;

// Text keys of the page's strings (printerapp/strings); the English text is the key.
constexpr const char* kItemText = "Item";
constexpr const char* kValueText = "Current value";
constexpr const char* kSetText = "Set";
constexpr const char* kNoValueText = "Not reported";
constexpr const char* kGroupText = "Group settings";
constexpr const char* kUnchosenText = "(unchanged)";
constexpr const char* kBackText = "Back to the printer menu";
constexpr const char* kInvalidFormText = "Invalid form submission.";
constexpr const char* kNotReadText = "The printer's values have not been read yet.";
constexpr const char* kNoTypeText = "The paper type the printer uses has no parameters of its own.";
constexpr const char* kMeasuredText = "The printer measured the booklet; press Set to keep the height.";
constexpr const char* kNotMeasuredText = "The printer did not report a measured height.";
// A banner of the language table's own (the booklet height is no number).
constexpr const char* kLengthInvalid = "PaperLengthInvalid";
// The printer measures an inserted booklet within this time.
constexpr auto kMeasureTime = std::chrono::milliseconds(8000);
// The measured length: two bytes at 8 of its reply (a page reply's first item).
constexpr int kMeasuredLengthAt = 8;

std::string utf8(const QString& text)
{
    return text.toStdString();
}

std::string lengthText(int n, int perInch, const QString& inch)
{
    // The division is done in double, or 30/60 would be cut to 0. With n 30 and perInch 60 the
    // text is "30/60", the inch word and "(12.70mm)", from 0.5 * 25.4.
    return utf8(QStringLiteral("%1/%2 %3 (%4mm)")
                    .arg(n)
                    .arg(perInch)
                    .arg(inch, QString::number(n / double(perInch) * invoice::kMmPerInch, 'f', 2)));
}

std::string copyText(int entry, const TGlobalString& table)
{
    return entry == 0 ? utf8(table.Auto) : std::to_string(entry) + utf8(table.Layer);
}

std::string bookletText(int sixtieths)
{
    return QString::number(invoice::WholeMillimetresOf(sixtieths), 'f', 1).toStdString();
}

// A select of entries with the read one chosen ("(unchanged)" chosen when none was read).
template <class Title>
void choiceField(pappl_client_t* client, const char* name, const char* unchosen, int first, int last,
                 const std::optional<int>& current, Title title)
{
    // An option posts its distance from first, not the entry itself: with first 5, entry 7 is
    // posted as 2, so a list that does not start at 0 has its first added back in post(). The
    // empty value stands for unchanged, and entryOf() takes it so. An empty current equals no
    // entry, which leaves that option chosen by the browser.
    papplClientHTMLPrintf(client, "<select name=\"%s\"><option value=\"\">%s</option>", name, unchosen);
    for (int entry = first; entry <= last; ++entry)
        papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%s</option>", entry - first,
                              current == entry ? " selected" : "", title(entry).c_str());
    papplClientHTMLPuts(client, "</select>");
}

// An entry field of the form: false when it is there but no entry of the list.
bool entryOf(int count, cups_option_t* form, const char* name, int entries, std::optional<int>& out)
{
    const char* field = cupsGetOption(name, count, form);
    // A missing or empty field is a success with out left unset, which means that parameter is to
    // be left alone.
    if (!field || !*field)
        return true;
    int entry = -1;
    if (!ToInt(field, entry) || entry < 0 || entry >= entries)
        return false;
    out = entry;
    return true;
}

} // namespace

PaperTypePage::PaperTypePage(pappl_system_t* system, pappl_printer_t* printer, PrinterSession& session,
                             const PageTexts& texts, const LanguageTables& languageTables, std::string backPath)
    : m_printer(printer)
    , m_session(session)
    , m_texts(texts)
    , m_languageTables(languageTables)
    , m_backPath(std::move(backPath))
{
    // PAPPL keeps the this pointer as the callback's data, so the page must stay at its address
    // for as long as the system serves it. The path is kept too, because the form posts back to
    // it.
    char path[256];
    papplPrinterGetPath(printer, "tq-paper-type", path, sizeof path);
    m_path = path;
    papplSystemAddResourceCallback(system, path, "text/html", serve, this);
}

const char* PaperTypePage::text(const char* language, const char* key) const
{
    return m_texts.Text(language, key);
}

bool PaperTypePage::serve(pappl_client_t* client, void* data)
{
    auto& self = *static_cast<PaperTypePage*>(data);
    // The request's fields are gone once the page's header is sent: its language is taken first.
    const char* language = ClientLanguage(client);
    std::string banner;
    // A false from papplClientHTMLAuthorize means it has answered the client itself, so the
    // request counts as handled and nothing more is written.
    if (papplClientGetMethod(client) == HTTP_STATE_POST) {
        // Changes are the administrator's: when authentication is on, the login is asked here.
        if (!papplClientHTMLAuthorize(client))
            return true;
        banner = self.post(client, language);
    }
    self.render(client, language, banner);
    return true;
}

std::string PaperTypePage::post(pappl_client_t* client, const char* language)
{
    cups_option_t* form = nullptr;
    const int count = papplClientGetForm(client, &form);
    // The banner stays a text key until the end. It starts as the refusal, so the branches below
    // with an empty body report an invalid form and send nothing.
    const char* banner = kInvalidFormText;
    const int type = m_session.Snapshot().invoiceType;
    invoice::InvoiceTypeValues values;
    const char* action = cupsGetOption("action", count, form);
    const char* booklet = cupsGetOption("booklet", count, form);
    // papplClientIsValidForm checks the session token that papplClientHTMLStartForm put into the
    // form. A type of 0 means the last reading found no invoice type, so there is nothing to set.
    if (count <= 0 || !papplClientIsValidForm(client, count, form) || !type) {
    } else if (action && std::string(action) == "measure") {
        banner = type == invoice::kValueIndexWithBooklet ? measure() : kInvalidFormText;
    } else if (!entryOf(count, form, "top", invoice::kTopOfFormLast - invoice::kTopOfFormFirst + 1, values.topOfForm) ||
               !entryOf(count, form, "left", invoice::kLeftSpaceCount, values.leftSpace) ||
               !entryOf(count, form, "copy", invoice::kLayerCount + 1, values.copyEntry)) {
    } else {
        bool valid = true;
        // The booklet height only with the type that has it; an empty field leaves it as it is.
        if (type == invoice::kValueIndexWithBooklet && booklet && *booklet) {
            bool number = false;
            const double mm = QString::fromUtf8(booklet).trimmed().toDouble(&number);
            // A text that is not a number, such as "21cm", stops at number and is not converted. A
            // refused height stops the whole set, so the other fields are not sent without it.
            valid = number && invoice::BookletSixtiethsOfMm(mm, values.bookletHeight);
        }
        // The form posts the distance from the first top of form, so the first is added back; left
        // space and copy mode start at 0 and go as posted.
        if (values.topOfForm)
            *values.topOfForm += invoice::kTopOfFormFirst;
        banner = valid ? SetOutcomeText(m_session.SetInvoiceType(values)) : kLengthInvalid;
    }
    // action and booklet point into the form, so it is freed after their last use; banner points
    // to constants and outlives it. The test below compares addresses, not text, and holds because
    // the banner was assigned from kLengthInvalid itself.
    cupsFreeOptions(count, form);
    return banner == kLengthInvalid ? utf8(m_languageTables.Of(language).PaperLengthInvalid) : text(language, banner);
}

const char* PaperTypePage::measure()
{
    std::optional<int> measured;
    // The exchange holds the device from the start of the measurement to the reading, so no other
    // exchange of the session gets in between; the browser waits for its answer all that time.
    const bool exchanged = m_session.Exchange([&](pappl_device_t* device, const PrinterMenu& menu, ValueSnapshot&) {
        const auto bytes = [](const char* text) { return link::HexString2AnsiString(QString::fromLatin1(text)); };
        // Without a started measurement the printer's length is an old one: nothing is read.
        if (!sendToDevice(device, bytes(instr::kStartLengthDetect)))
            return;
        std::this_thread::sleep_for(kMeasureTime);
        const auto reply = exchangeWithDevice(device, bytes(instr::kReadMeasuredLength), menu.ReturnPrefix());
        // The reply needs at least 10 bytes, and the value is low byte first: 2C 01 gives 0x012C,
        // 300 sixtieths, which is 5 inches or 127 mm. The quint8 casts keep a byte above 7F from
        // turning negative.
        if (reply && reply->size() >= kMeasuredLengthAt + 2)
            measured = quint8((*reply)[kMeasuredLengthAt]) | (quint8((*reply)[kMeasuredLengthAt + 1]) << 8);
    });
    if (!exchanged)
        return SetOutcomeText(SetOutcome::Busy);
    // Locked after the exchange, so a page being drawn does not wait out the measurement. A failed
    // reading is stored as well: it clears an older height that would otherwise be shown as this
    // one.
    std::lock_guard lock(m_mutex);
    m_measured = measured;
    return measured ? kMeasuredText : kNotMeasuredText;
}

void PaperTypePage::render(pappl_client_t* client, const char* language, const std::string& banner)
{
    const TGlobalString& table = m_languageTables.Of(language);
    const PrinterMenu menu = m_session.MenuWithValues(MenuLanguageOf(language));
    const ValueSnapshot values = m_session.Snapshot();
    // Named by the paper type and its value, as the settings program's dialog is.
    std::string caption = text(language, kGroupText);
    for (const quint8 code : {menu::kPageBase, menu::kPageAdvance})
        for (const MenuItem& item : menu.Items(code))
            if (item.invoiceType)
                caption = utf8(item.title + QStringLiteral(": ") + item.valueTitle);
    papplClientHTMLPrinterHeader(client, m_printer, caption.c_str(), 0, nullptr, nullptr);
    papplClientHTMLPuts(client, "<div class=\"row\"><div class=\"col-12\">\n");
    if (!banner.empty()) {
        papplClientHTMLPuts(client, "<div class=\"banner\">");
        papplClientHTMLEscape(client, banner.c_str(), 0);
        papplClientHTMLPuts(client, "</div>\n");
    }
    papplClientHTMLPuts(client, "<h2 class=\"title\" id=\"tq-paper-caption\">");
    papplClientHTMLEscape(client, caption.c_str(), 0);
    papplClientHTMLPuts(client, "</h2>\n<p>");
    papplClientHTMLEscape(client, utf8(table.Group64_Info).c_str(), 0);
    papplClientHTMLPuts(client, "</p>\n");
    // invoiceType is 0 both before the first reading and when the type has no parameters; readAt
    // is tested first to tell the two apart.
    if (!values.readAt)
        papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kNotReadText));
    else if (!values.invoiceType)
        papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kNoTypeText));
    else
        renderRows(client, language, values);
    papplClientHTMLPrintf(client, "<p><a href=\"%s\">%s</a></p>\n", m_backPath.c_str(), text(language, kBackText));
    papplClientHTMLPuts(client, "</div></div>\n");
    papplClientHTMLPrinterFooter(client);
}

void PaperTypePage::renderRows(pappl_client_t* client, const char* language, const ValueSnapshot& values)
{
    const TGlobalString& table = m_languageTables.Of(language);
    const invoice::InvoiceTypeValues& read = values.invoice;
    const char* unchosen = text(language, kUnchosenText);
    const char* none = text(language, kNoValueText);
    // row() leaves its third cell open: the caller prints the entry control and closes cell and
    // row.
    const auto row = [&](const QString& name, const char* id, const std::optional<std::string>& value) {
        papplClientHTMLPuts(client, "<tr><td>");
        papplClientHTMLEscape(client, utf8(name).c_str(), 0);
        papplClientHTMLPrintf(client, "</td><td class=\"tq-value\" id=\"tq-value-%s\">", id);
        papplClientHTMLEscape(client, value ? value->c_str() : none, 0);
        papplClientHTMLPuts(client, "</td><td>");
    };
    const auto top = [&](int n) { return lengthText(n, int(invoice::kSixtieths), table.Inch); };
    const auto left = [&](int n) { return lengthText(n, int(invoice::kTenths), table.Inch); };
    const auto copy = [&](int entry) { return copyText(entry, table); };

    papplClientHTMLStartForm(client, m_path.c_str(), false);
    papplClientHTMLPrintf(client,
                          "<table class=\"list\"><thead><tr><th>%s</th><th>%s</th><th>%s</th></tr></thead><tbody>\n",
                          text(language, kItemText), text(language, kValueText), text(language, kSetText));
    row(table.Group64_Name1, "top", read.topOfForm ? std::optional(top(*read.topOfForm)) : std::nullopt);
    // The field names are the ones post() looks up, and the bounds of the lists must agree with
    // the entry counts it checks against.
    choiceField(client, "top", unchosen, invoice::kTopOfFormFirst, invoice::kTopOfFormLast, read.topOfForm, top);
    papplClientHTMLPuts(client, "</td></tr>\n");
    if (values.invoiceType == invoice::kValueIndexWithBooklet) {
        std::optional<int> measured;
        {
            std::lock_guard lock(m_mutex);
            // Taken and cleared in one step under the lock, so a measurement is offered once and a
            // reload shows the printer's own height again.
            measured = std::exchange(m_measured, std::nullopt);
        }
        // The measured height goes into the entry field alone; the value column keeps what the
        // printer reported, since nothing is set until the form is sent.
        const std::optional<int> shown = measured ? measured : read.bookletHeight;
        row(table.Group64_Name2, "booklet",
            read.bookletHeight ? std::optional(bookletText(*read.bookletHeight) + " mm") : std::nullopt);
        papplClientHTMLPrintf(client,
                              "<input type=\"text\" name=\"booklet\" size=\"8\" inputmode=\"decimal\" "
                              "pattern=\"[0-9.]*\" value=\"%s\"> mm ",
                              shown ? bookletText(*shown).c_str() : "");
        papplClientHTMLPuts(client, "<button type=\"submit\" name=\"action\" value=\"measure\" title=\"");
        papplClientHTMLEscape(client, utf8(table.PutTheCard).c_str(), 0);
        papplClientHTMLPuts(client, "\">");
        papplClientHTMLEscape(client, utf8(table.Group64_btnDetect).c_str(), 0);
        papplClientHTMLPuts(client, "</button></td></tr>\n");
    }
    row(table.Group64_Name3, "left", read.leftSpace ? std::optional(left(*read.leftSpace)) : std::nullopt);
    choiceField(client, "left", unchosen, 0, invoice::kLeftSpaceCount - 1, read.leftSpace, left);
    papplClientHTMLPuts(client, "</td></tr>\n");
    row(table.Group64_Name4, "copy", read.copyEntry ? std::optional(copy(*read.copyEntry)) : std::nullopt);
    choiceField(client, "copy", unchosen, 0, invoice::kLayerCount, read.copyEntry, copy);
    papplClientHTMLPuts(client, "</td></tr>\n</tbody></table>\n");
    papplClientHTMLPrintf(client, "<p><button type=\"submit\" name=\"action\" value=\"set\">%s</button></p></form>\n",
                          text(language, kSetText));
}

} // namespace tq::printerapp
