/*
 * Serves the printer's web pages for its menu, maintenance tasks, advanced settings and item
 * groups, and turns their submitted forms into settings for the printer. Create loads the model's
 * menu, registers one resource per page and starts the session. A request then enters at serve,
 * which runs post for a submitted form and afterwards renders the same page with the outcome as a
 * banner. Menu, values and changes pass through the one session, while maintenance and paper types
 * are handed to helper objects that share it. Outcomes travel as English text keys and are
 * translated only when the page is written.
 */
#include "MenuPages.h"

#include "PageRequest.h"

#include "menu/ItemSetText.h"
#include "menu/SettingRules.h"

#include <cstring>
#include <ctime>
#include <tuple>
#include <utility>
#include <vector>

namespace tq::printerapp {
namespace {

// Text keys of the pages' strings (printerapp/strings); the English text is the key.
constexpr const char* kMenuLabel = "Printer menu";
constexpr const char* kMaintenanceLabel = "Maintenance";
constexpr const char* kAdvancedLabel = "Advanced settings";
constexpr const char* kItemText = "Item";
constexpr const char* kValueText = "Current value";
constexpr const char* kSetText = "Set";
// Stands in the value column when an item has no value title, except on the maintenance page,
// which composes its own values.
constexpr const char* kNoValueText = "Not reported";
constexpr const char* kNotReadText = "The printer's values have not been read yet.";
constexpr const char* kOfflineText = "The printer does not answer; the values shown are the last it gave.";
constexpr const char* kReadAtText = "Values read from the printer at";
constexpr const char* kWarningText =
    "These settings are for service technicians. A wrong value can stop the printer from printing.";
constexpr const char* kContinueText = "Show the advanced settings";
// Also the answer to a group form in which no item carries a choice, since there is nothing to
// send then.
constexpr const char* kInvalidFormText = "Invalid form submission.";
constexpr const char* kInkText = "Ink level";
constexpr const char* kPagesText = "Pages printed";
constexpr const char* kIdentifyText = "A client asked this printer to show itself:";
constexpr const char* kGroupText = "Group settings";
constexpr const char* kBackText = "Back to the printer menu";
constexpr const char* kNoItemsText = "This group has no items on this printer.";
// The label of the entry with an empty value that heads each select of a group's form.
constexpr const char* kUnchosenText = "(unchanged)";
// Seconds the pages show an identify request.
constexpr std::time_t kIdentifySeconds = 60;

// QString holds UTF-16, while the PAPPL print calls take UTF-8 bytes. The result is a temporary,
// so its c_str() may be used only within the statement that makes it.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The groups an item of the menu opens: page code, the group's number in its page's path.
constexpr struct {
    quint8 code;
    const char* subpath;
} kGroups[] = {
    {menu::kPageSubGroup1, "tq-group-1"}, {menu::kPageSubGroup2, "tq-group-2"}, {menu::kPageSubGroup64, "tq-group-64"}};

// Decides by range, not by looking in kGroups: a group's code must be at or above kPageSubGroup1
// and the code of any other page below it. The answer selects the form handling in post, the
// layout in render and whether Create adds a link.
bool isGroup(quint8 code)
{
    return code >= menu::kPageSubGroup1;
}

// The chosen options of a bit set's check boxes ("option-K").
std::vector<int> optionsOf(int count, cups_option_t* form)
{
    std::vector<int> options;
    // A browser sends a check box only when it is ticked, so the presence of the name counts and
    // its value is not read. With boxes 0 and 2 ticked the form holds option-0 and option-2, and
    // the result is {0, 2}. Other fields, such as item, are passed over by the prefix test, whose
    // 7 characters are also the offset of the number.
    for (int i = 0; i < count; ++i) {
        int k = -1;
        if (std::strncmp(form[i].name, "option-", 7) == 0 && ToInt(form[i].name + 7, k))
            options.push_back(k);
    }
    return options;
}

} // namespace

// Builds the pages in a fixed order: menu, page table with its resources, language tables, the two
// helper pages, and the session's start last.
std::unique_ptr<MenuPages> MenuPages::Create(pappl_system_t* system, pappl_printer_t* printer,
                                             const std::string& modelFolder, const std::string& modelName,
                                             const std::string& cacheFolder)
{
    auto pages = std::unique_ptr<MenuPages>(new MenuPages());
    // One printer's menu: the printer may change it, and another printer of the model has its own.
    const std::string menuFile =
        cacheFolder.empty()
            ? std::string()
            : cacheFolder + "/menu-" + std::to_string(papplPrinterGetID(printer)) + "-" + modelName + ".dat";
    // Loading comes before any registration, so a model without a menu returns with no resource or
    // link left on the system.
    if (!pages->m_session.Load(modelFolder, modelName, menuFile))
        return nullptr;
    pages->m_printer = printer;
    // The order matters: the code below takes entry 0 as the menu page and entry 1 as the
    // maintenance page when it passes their paths on.
    const struct {
        quint8 code;
        const char* label;
        const char* subpath;
    } table[] = {{menu::kPageBase, kMenuLabel, "tq-menu"},
                 {menu::kPageMaintenance, kMaintenanceLabel, "tq-maintenance"},
                 {menu::kPageAdvance, kAdvancedLabel, "tq-advanced"},
                 {kGroups[0].code, kGroupText, kGroups[0].subpath},
                 {kGroups[1].code, kGroupText, kGroups[1].subpath},
                 {kGroups[2].code, kGroupText, kGroups[2].subpath}};
    // A page added to the table without enlarging m_pages, or the reverse, stops the build instead
    // of writing past the array or leaving an entry unset.
    static_assert(std::size(table) == std::tuple_size_v<decltype(m_pages)>);
    for (std::size_t i = 0; i < std::size(table); ++i) {
        char path[256];
        papplPrinterGetPath(printer, table[i].subpath, path, sizeof path);
        pages->m_pages[i] = {pages.get(), table[i].code, table[i].label, path};
        // The callback keeps the address of this array element, and the element points back to its
        // owner. Both stay valid when the unique_ptr is moved, because the object itself stays in
        // place on the heap, but the object must live as long as requests can reach the path.
        papplSystemAddResourceCallback(system, path, "text/html", serve, &pages->m_pages[i]);
        // A group's page is reached from the item that opens it.
        if (!isGroup(table[i].code))
            papplPrinterAddLink(printer, table[i].label, path, PAPPL_LOPTIONS_NAVIGATION | PAPPL_LOPTIONS_STATUS);
    }
    // The helper pages below receive the tables, the session and the texts by reference, so the
    // tables must exist first. In the class they are also declared before the helpers, which are
    // therefore destroyed before them.
    pages->m_languageTables = std::make_unique<LanguageTables>(printer);
    // Named by printer id as well as model, so two printers of one model do not share it: id 2
    // with model M1 gives changes-2-M1.txt in the cache folder.
    const std::string changesFile =
        cacheFolder.empty()
            ? std::string()
            : cacheFolder + "/changes-" + std::to_string(papplPrinterGetID(printer)) + "-" + modelName + ".txt";
    // Both helpers take a path out of m_pages, which the loop above has to have filled by now.
    pages->m_maintenance =
        std::make_unique<MaintenancePage>(system, printer, pages->m_session, pages->m_texts, *pages->m_languageTables,
                                          pages->m_pages[1].path, changesFile);
    pages->m_paperType = std::make_unique<PaperTypePage>(system, printer, pages->m_session, pages->m_texts,
                                                         *pages->m_languageTables, pages->m_pages[0].path);
    // Started only when all members are in place.
    pages->m_session.Start(printer);
    pages->m_session.Poke();
    return pages;
}

// Searches the registered pages, so a code without a page of its own gives nullptr, and callers
// leave out their link in that case. The pointer refers into m_pages and lives as long as this
// object.
const MenuPages::Page* MenuPages::pageOf(quint8 code) const
{
    for (const Page& page : m_pages)
        if (page.code == code)
            return &page;
    return nullptr;
}

// Message and end time change under one lock, so a page being rendered cannot pair a new message
// with an old time. A later call replaces the message and starts the 60 seconds anew.
void MenuPages::Identify(const std::string& message)
{
    std::lock_guard lock(m_identifyMutex);
    m_identifyMessage = message;
    m_identifyUntil = std::time(nullptr) + kIdentifySeconds;
}

const char* MenuPages::text(const char* language, const char* key) const
{
    return m_texts.Text(language, key);
}

// The entry point PAPPL calls for each of the registered paths; data is the Page given at
// registration, which leads to the object. Returning true tells PAPPL that the request has been
// answered.
bool MenuPages::serve(pappl_client_t* client, void* data)
{
    const Page& page = *static_cast<const Page*>(data);
    MenuPages& self = *page.owner;
    const char* banner = nullptr;
    if (papplClientGetMethod(client) == HTTP_STATE_POST) {
        // Changes are the administrator's: when authentication is on, the login is asked here.
        if (!papplClientHTMLAuthorize(client))
            return true;
        banner = self.post(client, page);
    }
    const char* query = papplClientGetOptions(client);
    // The advanced page counts as warned once its own link has added shown=1 to the address. Its
    // forms post to the plain path without that query, so a banner from post also counts;
    // otherwise each change there would be answered with the warning instead of the outcome.
    const bool warned = page.code != menu::kPageAdvance || (query && std::strstr(query, "shown=1"));
    self.render(client, page, banner, warned || banner);
    return true;
}

// Applies one submitted form and returns the text key of the banner. The key starts as the
// invalid-form text and stays so when no branch below replaces it, as with a missing item number
// or a form that has neither options nor a choice.
const char* MenuPages::post(pappl_client_t* client, const Page& page)
{
    cups_option_t* form = nullptr;
    const int count = papplClientGetForm(client, &form);
    int item = -1, choice = -1;
    const char* banner = kInvalidFormText;
    // The validity check compares the session token that papplClientHTMLStartForm put into the
    // form as a hidden field. It comes before the branches, so a form without the right token
    // changes nothing.
    const bool valid = count > 0 && papplClientIsValidForm(client, count, form);
    // Used to turn the form's item and choice numbers into values; none of its titles are shown,
    // so the reader's language is not needed.
    const PrinterMenu menu = m_session.MenuWithValues(PageLanguage::English);
    if (!valid) {
    } else if (isGroup(page.code)) {
        // Group forms go first because they carry no item field, only choice-N fields, and would
        // fail the item test that follows.
        banner = postGroup(page, count, form);
    } else if (!ToInt(cupsGetOption("item", count, form), item)) {
    } else if (page.code == menu::kPageMaintenance) {
        banner = m_maintenance->Post(client, item, count, form);
    } else if (const auto mask = menu.MaskOfOptions(page.code, item, optionsOf(count, form))) {
        // A bit set's form sends the options that are on; none on is a value as well.
        banner = SetOutcomeText(m_session.SetItem(page.code, item, *mask));
    } else if (ToInt(cupsGetOption("choice", count, form), choice)) {
        // The form sends the position of a choice, not the printer's value, so a number outside
        // the menu's choices ends as NoSuchChoice and is not sent.
        const auto value = menu.ValueOfChoice(page.code, item, choice);
        banner = SetOutcomeText(value ? m_session.SetItem(page.code, item, *value) : SetOutcome::NoSuchChoice);
    }
    // The field strings belong to this array, so it is released only after the last branch has
    // read them.
    cupsFreeOptions(count, form);
    return banner;
}

// Walks the menu's items rather than the form's fields, so a field for an item the group does not
// have is ignored. For items 0 and 1, a form with choice-0=2 and an empty choice-1 gives one pair:
// item 0 with the value of its third choice.
const char* MenuPages::postGroup(const Page& page, int count, cups_option_t* form)
{
    const PrinterMenu menu = m_session.MenuWithValues(PageLanguage::English);
    std::vector<std::pair<int, qint32>> values;
    // Items left unchosen are not sent, as in the settings program's group dialog.
    for (const MenuItem& item : menu.Items(page.code)) {
        int choice = -1;
        const std::string field = "choice-" + std::to_string(item.index);
        if (!ToInt(cupsGetOption(field.c_str(), count, form), choice))
            continue;
        const auto value = menu.ValueOfChoice(page.code, item.index, choice);
        // One bad choice refuses the whole form: the values are only collected here, and SetGroup
        // is not reached.
        if (!value)
            return SetOutcomeText(SetOutcome::NoSuchChoice);
        values.emplace_back(item.index, *value);
    }
    return values.empty() ? kInvalidFormText : SetOutcomeText(m_session.SetGroup(page.code, values));
}

std::string MenuPages::NozzleCheckFile() const
{
    return m_maintenance->NozzleCheckFile();
}

// Writes the page from top to bottom: banners, then either the warning alone or the read time, the
// status and the items. Each early return has to close the two div elements and send the footer
// itself.
void MenuPages::render(pappl_client_t* client, const Page& page, const char* banner, bool warned)
{
    // The request's fields are gone once the page's header is sent: its language is taken first.
    const char* language = ClientLanguage(client);
    const PrinterMenu menu = m_session.MenuWithValues(MenuLanguageOf(language));
    const ValueSnapshot values = m_session.Snapshot();
    papplClientHTMLPrinterHeader(client, m_printer, text(language, page.label), 0, nullptr, nullptr);
    papplClientHTMLPuts(client, "<div class=\"row\"><div class=\"col-12\">\n");
    if (banner)
        papplClientHTMLPrintf(client, "<div class=\"banner\">%s</div>\n", text(language, banner));
    {
        // The inner block ends the lock before the rest of the page is written. A message set at
        // second 1000 is shown through second 1059.
        std::lock_guard lock(m_identifyMutex);
        if (std::time(nullptr) < m_identifyUntil)
            papplClientHTMLPrintf(client, "<div class=\"banner\">%s %s</div>\n", text(language, kIdentifyText),
                                  m_identifyMessage.c_str());
    }
    if (!warned) {
        papplClientHTMLPrintf(client, "<p>%s</p>\n<p><a class=\"btn\" href=\"%s?shown=1\">%s</a></p>\n",
                              text(language, kWarningText), page.path.c_str(), text(language, kContinueText));
        papplClientHTMLPuts(client, "</div></div>\n");
        papplClientHTMLPrinterFooter(client);
        return;
    }
    // A read time of zero means that no values have arrived. Only the note changes then; the items
    // are still listed below it.
    if (!values.readAt) {
        papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kNotReadText));
    } else {
        char when[64];
        struct tm local;
        localtime_r(&values.readAt, &local);
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
        papplClientHTMLPrintf(client, "<p>%s %s.</p>\n", text(language, kReadAtText), when);
        if (!values.online)
            papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kOfflineText));
    }
    if (page.code == menu::kPageMaintenance) {
        papplClientHTMLPrintf(client, "<p>%s: <span id=\"tq-ink\">", text(language, kInkText));
        // A negative level or count means unknown. The span is written all the same, empty, so its
        // id is present on the page either way.
        if (values.inkLevel >= 0)
            papplClientHTMLPrintf(client, "%d%%", values.inkLevel);
        papplClientHTMLPrintf(client, "</span> &middot; %s: <span id=\"tq-pages\">", text(language, kPagesText));
        if (values.pageCount >= 0)
            papplClientHTMLPrintf(client, "%lld", values.pageCount);
        papplClientHTMLPuts(client, "</span></p>\n");
        m_maintenance->StatusBlock(client, language);
    }
    if (isGroup(page.code))
        renderGroupHead(client, language, page, menu);
    renderItems(client, language, page, menu, values);
    papplClientHTMLPuts(client, "</div></div>\n");
    papplClientHTMLPrinterFooter(client);
}

void MenuPages::renderGroupHead(pappl_client_t* client, const char* language, const Page& page, const PrinterMenu& menu)
{
    // The group is named by the item that opens it and that item's value, as the settings
    // program's group dialog is by the value just set.
    QString caption;
    // Several items may open the same group; the first one wins, with the base page searched
    // before the advanced page. A title "Paper" with the value "Label" gives "Paper: Label", and
    // without a value the title stands alone.
    for (const quint8 code : {menu::kPageBase, menu::kPageAdvance})
        for (const MenuItem& item : menu.Items(code))
            if (item.groupPage == page.code && caption.isEmpty())
                caption = item.valueTitle.isEmpty() ? item.title : item.title + QStringLiteral(": ") + item.valueTitle;
    const std::vector<MenuItem> items = menu.Items(page.code);
    papplClientHTMLPrintf(client, "<h2 class=\"title\" id=\"tq-group-caption\">%s</h2>\n", utf8(caption).c_str());
    if (!items.empty()) {
        // The first item's note may name the caption where it says %s.
        QString note = items.front().note;
        note.replace(QStringLiteral("%s"), caption);
        // The note is passed as an argument and not as the format, so a percent sign left in it is
        // printed as text, and PAPPL escapes it for HTML.
        papplClientHTMLPrintf(client, "<p>%s</p>\n", utf8(note).c_str());
    } else {
        papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kNoItemsText));
    }
    if (const Page* base = pageOf(menu::kPageBase))
        papplClientHTMLPrintf(client, "<p><a href=\"%s\">%s</a></p>\n", base->path.c_str(), text(language, kBackText));
}

// Writes one table row per item. On a group page the rows are fields of a single form with one
// button at the end; elsewhere each row brings its own form or actions from renderItemForm.
void MenuPages::renderItems(pappl_client_t* client, const char* language, const Page& page, const PrinterMenu& menu,
                            const ValueSnapshot& values)
{
    const std::vector<MenuItem> items = menu.Items(page.code);
    // Returning before the form is opened keeps a group without items from showing a lone button;
    // renderGroupHead has already said that there are none.
    if (items.empty())
        return;
    // A group's items are set together, in one instruction, with one form around the table.
    const bool group = isGroup(page.code);
    if (group)
        papplClientHTMLStartForm(client, page.path.c_str(), false);
    papplClientHTMLPrintf(client,
                          "<table class=\"list\"><thead><tr><th>%s</th><th>%s</th><th>%s</th></tr></thead><tbody>\n",
                          text(language, kItemText), text(language, kValueText), text(language, kSetText));
    for (const MenuItem& item : items) {
        const std::string value = page.code == menu::kPageMaintenance ? m_maintenance->Value(language, item, values)
                                  : item.valueTitle.isEmpty()         ? text(language, kNoValueText)
                                                                      : utf8(item.valueTitle);
        papplClientHTMLPrintf(client,
                              "<tr><td title=\"%s\">%s</td><td class=\"tq-value\" id=\"tq-value-%d\">%s</td><td>",
                              utf8(item.note).c_str(), utf8(item.title).c_str(), item.index, value.c_str());
        // The group form carries choices only, so a bit set or an item that cannot be set gets an
        // empty cell here.
        if (group && item.settable && !item.bitSet) {
            papplClientHTMLPrintf(client, "<select name=\"choice-%d\"><option value=\"\">%s</option>", item.index,
                                  text(language, kUnchosenText));
            // The option's value is the index into choices that postGroup looks up again, and the
            // loop ends at the shorter list, so 4 choices with 3 titles offer 0 to 2. The choice
            // equal to the current value is preselected, so it is sent even if the reader leaves
            // it alone; the empty entry stays selected only when no choice matches.
            for (qsizetype c = 0; c < item.choices.size() && c < item.choiceTitles.size(); ++c)
                papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%s</option>", int(c),
                                      item.choices[c] == item.value ? " selected" : "",
                                      utf8(item.choiceTitles[c]).c_str());
            papplClientHTMLPuts(client, "</select>");
        } else if (!group) {
            renderItemForm(client, language, page, item, values);
        }
        papplClientHTMLPuts(client, "</td></tr>\n");
    }
    papplClientHTMLPuts(client, "</tbody></table>\n");
    if (group)
        papplClientHTMLPrintf(client, "<p><input type=\"submit\" value=\"%s\"></p></form>\n", text(language, kSetText));
}

// Fills the last cell of a row outside the groups. An item that cannot be set gets no form but can
// still have a link to its group.
void MenuPages::renderItemForm(pappl_client_t* client, const char* language, const Page& page, const MenuItem& item,
                               const ValueSnapshot& values)
{
    if (page.code == menu::kPageMaintenance) {
        m_maintenance->Actions(client, language, item, values);
        return;
    }
    if (item.settable) {
        papplClientHTMLStartForm(client, page.path.c_str(), false);
        // Tells post which item the form is for. It also reaches post when no check box is ticked,
        // which is how switching off all options of a bit set arrives as a valid form.
        papplClientHTMLPrintf(client, "<input type=\"hidden\" name=\"item\" value=\"%d\">", item.index);
        if (item.bitSet) {
            // Any of the options may be on: a check box each, ticked by the printer's bits.
            const bool known = item.value != menu::kNoValue;
            // Bounded by the titles and by the number of options a bit set can hold, so
            // BitSetOptionBit is not asked for a bit beyond them.
            for (qsizetype k = 0; k < item.choiceTitles.size() && k < menu::kBitSetOptions; ++k)
                papplClientHTMLPrintf(client,
                                      "<label><input type=\"checkbox\" name=\"option-%d\" value=\"1\"%s>%s</label><br>",
                                      int(k), known && (item.value & menu::BitSetOptionBit(int(k))) ? " checked" : "",
                                      utf8(item.choiceTitles[k]).c_str());
        } else {
            papplClientHTMLPuts(client, "<select name=\"choice\">");
            // Has no empty entry, unlike the group's selects: when no choice equals the item's
            // value, the browser shows the first one, and submitting sends it.
            for (qsizetype c = 0; c < item.choices.size() && c < item.choiceTitles.size(); ++c)
                papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%s</option>", int(c),
                                      item.choices[c] == item.value ? " selected" : "",
                                      utf8(item.choiceTitles[c]).c_str());
            papplClientHTMLPuts(client, "</select> ");
        }
        papplClientHTMLPrintf(client, "<input type=\"submit\" value=\"%s\"></form>", text(language, kSetText));
    }
    // Paper types 3 and 4 have parameters of their own instead of the group's.
    if (item.invoiceType)
        papplClientHTMLPrintf(client, " <a class=\"tq-group\" href=\"%s\">%s</a>", m_paperType->Path().c_str(),
                              text(language, kGroupText));
    else if (item.groupPage)
        if (const Page* group = pageOf(item.groupPage))
            papplClientHTMLPrintf(client, " <a class=\"tq-group\" href=\"%s\">%s</a>", group->path.c_str(),
                                  text(language, kGroupText));
}

} // namespace tq::printerapp
