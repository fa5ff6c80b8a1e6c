/*
 * Writes the value cells and forms of the maintenance items on the printer's web page and carries
 * out the forms that come back. Post looks the item up by its index, then either queues a task as
 * a print job or exchanges a value with the printer through the session. Head and ink-box changes
 * span several posts, so they are held in m_changes under m_mutex and mirrored to a small file
 * that the constructor reads back. The task block joins the printer's active jobs with the states
 * that running tasks leave in m_tasks, and the browser fetches it again from a resource path of
 * its own.
 */
#include "MaintenancePage.h"

#include "InkValues.h"
#include "PageRequest.h"

#include "lang/InkGuideSteps.h"
#include "link/InkInstructions.h"

#include "profile/Profile.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace tq::printerapp {
namespace {

namespace ink = link::ink;

// Text keys of the page's strings (printerapp/strings); the English text is the key.
constexpr const char* kRunText = "Run";
constexpr const char* kSetText = "Set";
constexpr const char* kPrintPatternText = "Print pattern";
constexpr const char* kStartText = "Start";
constexpr const char* kFinishedText = "Finished";
constexpr const char* kAbortText = "Abort";
constexpr const char* kUnderWayText = "Change under way: do the steps, then press Finished.";
constexpr const char* kNoValueText = "Not reported";
constexpr const char* kQueuedText = "The task was queued as a job; it starts after the jobs before it.";
constexpr const char* kNotQueuedText = "The task could not be queued.";
constexpr const char* kInvalidFormText = "Invalid form submission.";
constexpr const char* kTasksText = "Tasks";
constexpr const char* kNoTasksText = "No task is running or waiting.";
constexpr const char* kRunningText = "Running";
constexpr const char* kWaitingText = "Waiting";
// Quality names, by quality number.
constexpr const char* kQualityTexts[] = {"", "Draft", "Normal", "Best quality"};
// Milliseconds between two refreshes of the task block.
constexpr int kStatusRefreshMs = 2000;
constexpr int kMaxListedTasks = 20;
// The file of the changes under way is read this far (a few short lines).
constexpr qint64 kMaxChangesFile = 4096;
constexpr int kTenthsPerSecond = 10;
constexpr int kPercent = 100;
// Works in whole tenths of a second, so no floating point or locale decides how the number looks.
// With steps of half a second, position 3 is 15 tenths and shows as "1.5 s", while position 2 is
// 10 tenths and shows as "1 s" without a decimal.
std::string drySeconds(int position)
{
    const int tenths = position * ink::kDryTimeUnitsPerStep / kTenthsPerSecond;
    std::string shown = std::to_string(tenths / kTenthsPerSecond);
    if (tenths % kTenthsPerSecond) {
        shown += '.';
        shown += std::to_string(tenths % 10);
    }
    shown += " s";
    return shown;
}

// Quality numbers start at 1, so entry 0 of the table is only a filler. A number outside 1 to 3
// gives an empty text instead of reading past the table.
const char* qualityText(int quality)
{
    return quality >= 1 && quality < int(std::size(kQualityTexts)) ? kQualityTexts[quality] : "";
}

// A copy of what the page shows about one job, so that the rows can be written after the iteration
// over the jobs has ended.
struct TaskLine {
    int id = 0;
    std::string title, message;
    std::optional<TaskState> state; // what the task does, while it runs
    bool running = false;
    int percent = -1; // -1: unknown
};

// The active jobs of the task type, in queue order.
std::vector<TaskLine> taskLines(pappl_printer_t* printer, const TaskStates& states)
{
    std::vector<TaskLine> lines;
    // The callback has to convert to a plain function pointer and so cannot capture anything. The
    // vector reaches it through the data argument.
    papplPrinterIterateActiveJobs(
        printer,
        [](pappl_job_t* job, void* data) {
            const char* format = papplJobGetFormat(job);
            if (!format || std::strcmp(format, kTaskFormat) != 0)
                return;
            TaskLine line;
            line.id = papplJobGetID(job);
            const char* name = papplJobGetName(job);
            const char* message = papplJobGetMessage(job);
            line.title = name ? name : "";
            line.message = message ? message : "";
            line.running = papplJobGetState(job) == IPP_JSTATE_PROCESSING;
            // The job itself does not hold the expected working time, so it is read from the task
            // file again.
            const auto request = readTaskFile(papplJobGetFilename(job));
            const std::time_t started = papplJobGetTimeProcessed(job);
            // A share needs a running job, a known working time and a start time; otherwise
            // percent stays -1. With 600 tenths expected and 15 s gone it is 15 * 10 * 100 / 600 =
            // 25, and after 90 s the computed 150 is held at 99.
            if (line.running && request && request->workTenths > 0 && started > 0) {
                const long long elapsed = std::time(nullptr) - started;
                // A task is done when the printer says so; until then the bar stops short of the end.
                line.percent =
                    int(std::min<long long>(kPercent - 1, elapsed * kTenthsPerSecond * kPercent / request->workTenths));
            }
            static_cast<std::vector<TaskLine>*>(data)->push_back(std::move(line));
        },
        &lines, 1, kMaxListedTasks);
    // Looked up after the iteration, because the callback has no access to states; this also keeps
    // the states' mutex out of the callback.
    for (TaskLine& line : lines)
        line.state = states.Of(line.id);
    // The framework lists the newest first; the queue runs the oldest first.
    std::sort(lines.begin(), lines.end(), [](const TaskLine& a, const TaskLine& b) { return a.id < b.id; });
    return lines;
}

} // namespace

MaintenancePage::MaintenancePage(pappl_system_t* system, pappl_printer_t* printer, PrinterSession& session,
                                 const PageTexts& texts, const LanguageTables& languageTables, std::string pagePath,
                                 std::string changesFile)
    : m_printer(printer)
    , m_session(session)
    , m_texts(texts)
    , m_languageTables(languageTables)
    , m_pagePath(std::move(pagePath))
    , m_changesFile(std::move(changesFile))
{
    char path[256];
    papplPrinterGetPath(printer, "tq-tasks", path, sizeof path);
    m_statusPath = path;
    // The resource keeps a bare pointer to this object, so the object has to stay at its address
    // for as long as the resource can be served.
    papplSystemAddResourceCallback(system, path, "text/html", serveStatus, this);
    loadChanges();
}

// Takes no lock: the constructor is its one caller, and the status resource registered just before
// does not touch m_changes. A file that cannot be opened means that no change is under way.
void MaintenancePage::loadChanges()
{
    QFile file(QString::fromStdString(m_changesFile));
    if (m_changesFile.empty() || !file.open(QIODevice::ReadOnly))
        return;
    const PrinterMenu menu = m_session.MenuWithValues(PageLanguage::English);
    const std::size_t items = menu.Items(menu::kPageMaintenance).size();
    // A line "index variant" a change; any other line, or a change this menu's item does not
    // have, is left out.
    for (const QByteArray& line : file.read(kMaxChangesFile).split('\n')) {
        // A line "6 ChangeboxA" gives index 6 and its variant. The empty piece after the last
        // newline fails the number test and is skipped like any other unfit line.
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool number = false;
        const int index = fields.value(0).toInt(&number);
        if (fields.size() != 2 || !number || index < 0 || std::size_t(index) >= items)
            continue;
        // An index is only a place in the menu's list. Comparing the variant with the one of the
        // item now at that place keeps a change from being attached to a different item when the
        // menu is not the one the file was written for.
        const menu::TSettingItem item = menu.SettingItem(menu::kPageMaintenance, index);
        const QString variant = QString::fromLatin1(fields[1]);
        if (!variant.isEmpty() && changeVariantOf(item.Name, item.Icon) == variant)
            m_changes[index] = variant;
    }
}

// Writes the whole map each time, one "index variant" line per change, in the form loadChanges
// reads. With no file configured there is nothing to keep, which counts as success.
bool MaintenancePage::saveChanges() const
{
    if (m_changesFile.empty())
        return true;
    const QString path = QString::fromStdString(m_changesFile);
    // Removing fails when the file was not there to begin with. That is the wanted end state too,
    // so only a file that still exists is a failure.
    if (m_changes.empty())
        return QFile::remove(path) || !QFile::exists(path);
    QByteArray lines;
    for (const auto& [index, variant] : m_changes)
        lines += QByteArray::number(index) + ' ' + variant.toLatin1() + '\n';
    return profile::writeFileAtomically(m_changesFile, std::string_view(lines.constData(), std::size_t(lines.size())));
}

// Writes nothing for a variant without a guide. The guide holds pointers to members of the
// language table, so the same guide serves each language: only the table it is applied to changes.
void MaintenancePage::guideSteps(pappl_client_t* client, const char* language, const QString& variant) const
{
    const tq::lang::TInkGuide* guide = tq::lang::InkGuideOf(variant);
    if (!guide)
        return;
    const TGlobalString& table = m_languageTables.Of(language);
    papplClientHTMLPuts(client, "<ol class=\"tq-steps\">");
    for (int step = 0; step < guide->steps; ++step) {
        // A step without a text writes no list item, so the browser's numbering of the remaining
        // steps has no gap.
        if (!guide->texts[std::size_t(step)])
            continue;
        const std::string line = (table.*(guide->texts[std::size_t(step)])).toStdString();
        papplClientHTMLPuts(client, "<li>");
        papplClientHTMLEscape(client, line.c_str(), 0);
        papplClientHTMLPuts(client, "</li>");
    }
    papplClientHTMLPuts(client, "</ol>");
}

const char* MaintenancePage::text(const char* language, const char* key) const
{
    return m_texts.Text(language, key);
}

// Locks m_mutex itself, and that mutex is not recursive, so it must not be called while the lock
// is held.
bool MaintenancePage::changeUnderWay(int index) const
{
    std::lock_guard lock(m_mutex);
    return m_changes.count(index) > 0;
}

// Reports only success or failure. The reason goes to the printer's log, as the visitor gets a
// fixed banner text from Post.
bool MaintenancePage::queue(pappl_client_t* client, const TaskRequest& request)
{
    const char* user = papplClientGetUsername(client);
    std::string error;
    // Jobs need an owner: without a user name, or with an empty one, the task is queued for
    // "guest". A job number of 0 means that no job was made.
    const int job = queueTask(m_printer, request, papplGetTempDir(), user && *user ? user : "guest", error);
    if (!job)
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_ERROR, "%s", error.c_str());
    return job != 0;
}

// Tries the kinds of item in turn: tasks that run at one press, printing the alignment pattern,
// setting a value, and last the steps of a change. A post that fits none of them ends as an
// invalid form. The result is a text key, which still has to be translated.
const char* MaintenancePage::Post(pappl_client_t* client, int index, int count, cups_option_t* form)
{
    const PrinterMenu menu = m_session.MenuWithValues(PageLanguage::English);
    const std::vector<MenuItem> items = menu.Items(menu::kPageMaintenance);
    // The index comes from the form, so it is checked before it is used on the list and on the
    // menu.
    if (index < 0 || std::size_t(index) >= items.size())
        return kInvalidFormText;
    const MenuItem& view = items[std::size_t(index)];
    const menu::TSettingItem item = menu.SettingItem(menu::kPageMaintenance, index);
    const char* actionField = cupsGetOption("action", count, form);
    const std::string action = actionField ? actionField : "run";
    // Start values that no offered choice uses: qualities count from 1 and positions from 0.
    int quality = 0, choice = -1;
    ToInt(cupsGetOption("quality", count, form), quality);
    ToInt(cupsGetOption("choice", count, form), choice);
    const auto& times = menu.Sections();

    // Only the nozzle check carries an argument, the name of its pattern. The three cleaning tasks
    // take their working time from the menu's sections, passed on unchanged as tenths of a second,
    // so 300 is shown as about 30 s. The nozzle check passes -1, for which no time is shown.
    if (const auto task = taskOfItem(view.name); task && action == "run")
        return queue(client, {*task, *task == Task::NozzleCheck ? nozzlePatternOf(view.name) : QString(),
                              *task == Task::HeadClean     ? int(times.CleanSleeptime)
                              : *task == Task::DeepClean   ? int(times.DeepcleanSleeptime)
                              : *task == Task::RollerClean ? int(times.RollercleanTime)
                                                           : -1})
                   ? kQueuedText
                   : kNotQueuedText;
    // writeTaskFile accepts nothing but the three quality bytes as the argument here, so any other
    // result for the posted quality ends as a task that could not be queued.
    if (isAlignmentItem(item) && action == "print")
        return queue(client, {Task::AlignmentPrint, ink::AlignmentQualityByte(item.Name, quality), -1})
                   ? kQueuedText
                   : kNotQueuedText;
    if ((isAlignmentItem(item) || isDryingTimeItem(item)) && action == "set") {
        // Stays empty until setAlignment or setDryingTime reports, so the outcomes below can tell
        // "nothing was sent" from "sent but not read back".
        std::optional<bool> confirmed;
        const bool exchanged = m_session.Exchange([&](pappl_device_t* device, const PrinterMenu& m, ValueSnapshot& v) {
            confirmed = isAlignmentItem(item) ? setAlignment(device, m, index, quality, choice, v.ink)
                                              : setDryingTime(device, m, choice, v.ink);
        });
        // Tested before confirmed, which can be empty as well when the exchange did not take place
        // and would then be shown as a missing choice.
        if (!exchanged)
            return SetOutcomeText(SetOutcome::Busy);
        // This tests whether the optional holds anything, not the bool inside. A held false means
        // that the value was sent but the printer did not report it back.
        if (!confirmed)
            return SetOutcomeText(SetOutcome::NoSuchChoice);
        return SetOutcomeText(*confirmed ? SetOutcome::Confirmed : SetOutcome::NotConfirmed);
    }
    // Empty for an item that is no head or ink-box change, which leaves nothing this post could
    // do.
    const QString variant = changeVariantOf(item.Name, item.Icon);
    if (variant.isEmpty())
        return kInvalidFormText;
    // The icon tells a head change from a box change, and each has a working time of its own.
    const int changeTenths =
        int(item.Icon == QLatin1String("Ink_Changehead") ? times.ChangeHeadTime : times.ChangeBoxTime);
    // HeadClean is no step of a change, so it serves here as the mark for an unknown action and is
    // turned away right after.
    const Task step = action == "start"    ? Task::ChangeStart
                      : action == "finish" ? Task::ChangeFinish
                      : action == "abort"  ? Task::ChangeAbort
                                           : Task::HeadClean;
    if (step == Task::HeadClean)
        return kInvalidFormText;
    // The plain box change tells the printer nothing before it is finished.
    const bool sent = step != Task::ChangeStart || changeStartIsSent(variant);
    // When the task cannot be queued, the method returns before m_changes is touched, so the page
    // keeps offering the same buttons for another try. Only finishing carries a working time;
    // starting and aborting pass -1.
    if (sent && !queue(client, {step, variant, step == Task::ChangeFinish ? changeTenths : -1}))
        return kNotQueuedText;
    // Locked only after the queueing, so that writing the task file and creating the job do not
    // hold up other requests. The lock then lasts to the end of the method, because saveChanges
    // needs it held.
    std::lock_guard lock(m_mutex);
    if (step == Task::ChangeStart)
        m_changes[index] = variant;
    else
        m_changes.erase(index);
    // The printer is mid-change until it is finished or aborted, also over a restart.
    if (!saveChanges())
        papplLogPrinter(m_printer, PAPPL_LOGLEVEL_ERROR, "The changes under way cannot be kept in %s.",
                        m_changesFile.c_str());
    // The visitor reads that a job was queued only if there is one. The start of a plain box
    // change only updates the record, so its text leads on to the steps.
    return sent ? kQueuedText : kUnderWayText;
}

std::string MaintenancePage::Value(const char* language, const MenuItem& view, const ValueSnapshot& values) const
{
    const menu::TSettingItem item =
        m_session.MenuWithValues(PageLanguage::English).SettingItem(menu::kPageMaintenance, view.index);
    // An item for all three qualities names each value: with only the normal one known, as 5, the
    // English cell reads "Draft: Not reported, Normal: 5, Best quality: Not reported". An item for
    // a single quality shows just "5".
    if (isAlignmentItem(item)) {
        const std::vector<int> qualities = alignmentQualities(item.Name);
        std::string shown;
        for (const int quality : qualities) {
            const auto value = values.ink.alignment.find(quality);
            if (!shown.empty())
                shown += ", ";
            if (qualities.size() > 1)
                shown += std::string(text(language, qualityText(quality))) + ": ";
            shown += value == values.ink.alignment.end() ? text(language, kNoValueText) : std::to_string(value->second);
        }
        return shown;
    }
    if (isDryingTimeItem(item))
        return values.ink.dryingTime < 0 ? text(language, kNoValueText) : drySeconds(values.ink.dryingTime);
    // The hint takes the place of the item's note while the change lasts.
    if (changeUnderWay(view.index))
        return text(language, kUnderWayText);
    return view.note.toStdString();
}

// Writes the forms that Post takes apart, so the field names item, action, quality and choice and
// the action words have to match there. An item of no known kind gets no form.
void MaintenancePage::Actions(pappl_client_t* client, const char* language, const MenuItem& view,
                              const ValueSnapshot& values)
{
    const menu::TSettingItem item =
        m_session.MenuWithValues(PageLanguage::English).SettingItem(menu::kPageMaintenance, view.index);
    // Opens a form that button closes, so the two must be called in pairs with the other fields
    // between them.
    const auto startForm = [&](const char* action) {
        papplClientHTMLStartForm(client, m_pagePath.c_str(), false);
        papplClientHTMLPrintf(client,
                              "<input type=\"hidden\" name=\"item\" value=\"%d\">"
                              "<input type=\"hidden\" name=\"action\" value=\"%s\">",
                              view.index, action);
    };
    const auto button = [&](const char* key) {
        papplClientHTMLPrintf(client, "<input type=\"submit\" value=\"%s\"></form>", text(language, key));
    };
    if (taskOfItem(view.name)) {
        startForm("run");
        button(kRunText);
        return;
    }
    if (isAlignmentItem(item)) {
        const std::vector<int> qualities = alignmentQualities(item.Name);
        const auto qualityField = [&] {
            // With a single quality there is nothing to choose. It is still posted, as a hidden
            // field, so Post reads both cases alike.
            if (qualities.size() == 1) {
                papplClientHTMLPrintf(client, "<input type=\"hidden\" name=\"quality\" value=\"%d\">", qualities[0]);
                return;
            }
            papplClientHTMLPuts(client, "<select name=\"quality\">");
            for (const int quality : qualities)
                papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%s</option>", quality,
                                      quality == ink::kQualityNormalNumber ? " selected" : "",
                                      text(language, qualityText(quality)));
            papplClientHTMLPuts(client, "</select> ");
        };
        startForm("print");
        qualityField();
        button(kPrintPatternText);
        // The value list starts at the value of the quality that is preselected: the item's only
        // one, or else normal. When that value is not known, no option is marked.
        const auto current =
            values.ink.alignment.find(qualities.size() == 1 ? qualities[0] : ink::kQualityNormalNumber);
        startForm("set");
        qualityField();
        papplClientHTMLPuts(client, "<select name=\"choice\">");
        // The option posts the position counted from 0 but shows the printer's value: position 0
        // appears as kAlignmentMin, and the last one as kAlignmentMin + kAlignmentSteps - 1.
        for (int position = 0; position < ink::kAlignmentSteps; ++position) {
            const int value = position + ink::kAlignmentMin;
            papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%d</option>", position,
                                  current != values.ink.alignment.end() && current->second == value ? " selected" : "",
                                  value);
        }
        papplClientHTMLPuts(client, "</select> ");
        button(kSetText);
        return;
    }
    if (isDryingTimeItem(item)) {
        startForm("set");
        papplClientHTMLPuts(client, "<select name=\"choice\">");
        // An unknown drying time is -1 and matches no position, so no option is marked as
        // selected.
        for (int position = 0; position < ink::kDryTimePositions; ++position)
            papplClientHTMLPrintf(client, "<option value=\"%d\"%s>%s</option>", position,
                                  position == values.ink.dryingTime ? " selected" : "", drySeconds(position).c_str());
        papplClientHTMLPuts(client, "</select> ");
        button(kSetText);
        return;
    }
    if (changeVariantOf(item.Name, item.Icon).isEmpty())
        return;
    // Start is offered only while no change of this item is recorded; after that the page shows
    // Finished, Abort and the guide until one of the two is posted.
    if (!changeUnderWay(view.index)) {
        startForm("start");
        button(kStartText);
        return;
    }
    startForm("finish");
    button(kFinishedText);
    startForm("abort");
    button(kAbortText);
    guideSteps(client, language, changeVariantOf(item.Name, item.Icon));
}

// Used both for the first view and for each refresh, so the fetched rows replace the old ones in
// the same form.
void MaintenancePage::statusRows(pappl_client_t* client, const char* language)
{
    const std::vector<TaskLine> lines = taskLines(m_printer, m_tasks);
    if (lines.empty()) {
        papplClientHTMLPrintf(client, "<p>%s</p>\n", text(language, kNoTasksText));
        return;
    }
    papplClientHTMLPuts(client, "<table class=\"list\"><tbody>\n");
    for (const TaskLine& line : lines) {
        papplClientHTMLPuts(client, "<tr class=\"tq-task\"><td>");
        // The job's title is the English name from the task table, which is also the key of its
        // translation.
        papplClientHTMLEscape(client, text(language, line.title.c_str()), 0);
        papplClientHTMLPrintf(client, "</td><td>%s</td><td>",
                              text(language, line.running ? kRunningText : kWaitingText));
        // A known share gives a filled bar, a running task without one gives a bar without a
        // value, and a waiting task gives none.
        if (line.percent >= 0)
            papplClientHTMLPrintf(client, "<progress max=\"100\" value=\"%d\">%d %%</progress> ", line.percent,
                                  line.percent);
        else if (line.running)
            papplClientHTMLPuts(client, "<progress></progress> ");
        // The line in the reader's language while the task's state is known, else the job's message.
        const std::string message = line.state ? TaskStateLine(
                                                     *line.state, [&](const char* key) { return text(language, key); },
                                                     std::chrono::steady_clock::now())
                                               : line.message;
        papplClientHTMLEscape(client, message.c_str(), 0);
        papplClientHTMLPuts(client, "</td></tr>\n");
    }
    papplClientHTMLPuts(client, "</tbody></table>\n");
}

// The rows are written into the page at once, so the block is filled before the first refresh. The
// script then replaces the content of the "tq-tasks" element every 2000 ms; an answer with an
// error status leaves the old rows standing.
void MaintenancePage::StatusBlock(pappl_client_t* client, const char* language)
{
    papplClientHTMLPrintf(client, "<h3>%s</h3>\n<div id=\"tq-tasks\" style=\"margin-bottom: 2em\">\n",
                          text(language, kTasksText));
    statusRows(client, language);
    papplClientHTMLPrintf(client,
                          "</div>\n<script>setInterval(function() {"
                          " fetch('%s').then(function(r) { return r.ok ? r.text() : null; })"
                          ".then(function(t) { if (t !== null) document.getElementById('tq-tasks').innerHTML = t; });"
                          " }, %d);</script>\n",
                          m_statusPath.c_str(), kStatusRefreshMs);
}

// Static because the framework calls it through a plain function pointer; data is the page object
// given at registration.
bool MaintenancePage::serveStatus(pappl_client_t* client, void* data)
{
    auto& self = *static_cast<MaintenancePage*>(data);
    // The request's fields are gone once the reply's header is sent.
    const char* language = ClientLanguage(client);
    if (!papplClientRespond(client, HTTP_STATUS_OK, nullptr, "text/html", 0, 0))
        return false;
    self.statusRows(client, language);
    // The reply was started with length 0 and so goes out in chunks. This empty write sends the
    // closing chunk; without it the browser would go on waiting for the end.
    httpWrite2(papplClientGetHTTP(client), "", 0);
    return true;
}

// Takes the first nozzle check item and writes a new task file on each call. The path is also
// empty when the file could not be written.
std::string MaintenancePage::NozzleCheckFile() const
{
    for (const MenuItem& item : m_session.MenuWithValues(PageLanguage::English).Items(menu::kPageMaintenance))
        if (taskOfItem(item.name) == Task::NozzleCheck)
            return writeTaskFile({Task::NozzleCheck, nozzlePatternOf(item.name), -1}, papplGetTempDir());
    return {};
}

} // namespace tq::printerapp
