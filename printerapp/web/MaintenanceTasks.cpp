/*
 * Carries maintenance tasks through the print queue as one-line text files. queueTask checks a
 * request, writes it to a file and creates a job from it; taskFormatOf recognises such a file by
 * its head, and runTask reads it back, sends the task's bytes and waits until the printer is no
 * longer busy. Two tables tie the tasks and change variants to their keywords, titles and
 * instructions. While a job runs, its state is kept in TaskStates under a mutex for the pages and
 * written to the job's message, and it is dropped when runTask ends.
 */
#include "MaintenanceTasks.h"

#include "PapplDriver.h"
#include "TqusbScheme.h"

#include "link/InkInstructions.h"
#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace tq::printerapp {
namespace {

namespace instr = link::instr;

// A task file: this head, the task's keyword, its argument ("-" for none) and the working time.
constexpr char kTaskMagic[] = "OSTRAVEL-TASK ";
// The fields are separated by spaces, so an empty argument needs a mark of its own; without it the
// working time would be read as the argument.
constexpr char kNoArgument[] = "-";
constexpr std::size_t kMaxTaskLine = 256;
// Any other status byte ends the wait in waitWhileBusy.
constexpr std::uint8_t kStatusBusy = 0x1F;
// 3000 pauses of 200 ms add up to 600 s; the time taken by the status reads themselves comes on
// top.
constexpr auto kStatusInterval = std::chrono::milliseconds(200);
// Status reads before a task that keeps the printer busy is given up (ten minutes).
constexpr int kMaxStatusReads = 3000;
constexpr int kTenthsPerSecond = 10;

struct TaskRow {
    Task task;
    const char* keyword;
    // nullptr for a task that no item runs at one press.
    const char* itemPrefix; // the maintenance items whose Name starts so run it at one press
    // nullptr where the bytes depend on the request's argument; bytesOf then composes them.
    const char* instruction;
    const char* title; // job name and message
    bool prints;       // the printer prints a page for it
};

// A keyword is written to the task file and read back as a single word, so it must hold no space
// and differ from the others. No item prefix is the beginning of another, so the order of the rows
// does not affect the match.
constexpr TaskRow kTasks[] = {
    {Task::HeadClean, "head-clean", "Ink_Clean", instr::kHeadClean, "Head cleaning", false},
    {Task::DeepClean, "deep-clean", "Ink_Deepclean", instr::kDeepClean, "Deep cleaning", false},
    {Task::RollerClean, "roller-clean", "Ink_Bearing_Clean", instr::kRollerClean, "Roller cleaning", false},
    {Task::NozzleCheck, "nozzle-check", "Ink_Holecheck", nullptr, "Nozzle check", true},
    {Task::AlignmentPrint, "alignment-print", nullptr, nullptr, "Alignment pattern", true},
    {Task::ChangeStart, "change-start", nullptr, nullptr, "Change started", false},
    {Task::ChangeFinish, "change-finish", nullptr, nullptr, "Change finished", false},
    {Task::ChangeAbort, "change-abort", nullptr, nullptr, "Change aborted", false},
};

// What each change variant sends when it starts, when it is finished and when it is aborted.
struct ChangeRow {
    const char* variant;
    const char* start; // nullptr: the printer is told nothing at the start
    const char* finish;
    const char* abort;
};

// The two box variants differ in when the ink-box instruction goes out: Changebox sends it at the
// finish and nothing before, while ChangeboxA sends it at the start and ends with the general
// "finished" instruction.
constexpr ChangeRow kChanges[] = {
    {"Changehead", instr::kHeadChangeStart, instr::kChangeFinished, instr::kHeadChangeAbort},
    {"ChangeheadA", instr::kHeadChangeStart, instr::kChangeFinished, instr::kHeadChangeAbort},
    {"Changebox", nullptr, instr::kInkBoxChange, instr::kChangeAbort},
    {"ChangeboxA", instr::kInkBoxChange, instr::kChangeFinished, instr::kChangeAbort},
};

// The first row stands in for a value that has no row, so the reference is valid in either case.
const TaskRow& rowOf(Task task)
{
    for (const TaskRow& row : kTasks)
        if (row.task == task)
            return row;
    return kTasks[0];
}

// Compares exactly, upper and lower case included, and gives nullptr for a text that is no
// variant, such as the argument of another task.
const ChangeRow* changeOf(const QString& variant)
{
    for (const ChangeRow& row : kChanges)
        if (variant == QLatin1String(row.variant))
            return &row;
    return nullptr;
}

bool isQualityByte(const QString& text)
{
    return text == QLatin1String(instr::kQualityDraft) || text == QLatin1String(instr::kQualityNormal) ||
           text == QLatin1String(instr::kQualityBest);
}

// A pattern names a resource of the program: letters and digits only.
bool isPatternName(const QString& text)
{
    // Needed on its own: the loop below finds nothing wrong with an empty text.
    if (text.isEmpty())
        return false;
    // isLetterOrNumber also accepts letters beyond ASCII, such as é, hence the limit. Slashes,
    // dots and spaces fail as well, so the name stays a single word in the task file and a single
    // step in the resource path.
    for (const QChar c : text)
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    return true;
}

// Applied both when a task file is written and when it is read, so a request that reaches the
// printer fits its task in either case. A task that takes no argument has to come without one.
bool validArgument(const TaskRequest& request)
{
    switch (request.task) {
    case Task::NozzleCheck:
        return isPatternName(request.argument);
    case Task::AlignmentPrint:
        return isQualityByte(request.argument);
    case Task::ChangeStart:
    case Task::ChangeFinish:
    case Task::ChangeAbort:
        return changeOf(request.argument) != nullptr;
    default:
        return request.argument.isEmpty();
    }
}

// An unknown pattern gives empty bytes, which runTask reports as a failed job.
QByteArray patternBytes(const QString& pattern)
{
    QFile resource(QStringLiteral(":/rcdata/") + pattern);
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

QByteArray instructionBytes(const char* text)
{
    return text ? link::HexString2AnsiString(QString::fromLatin1(text)) : QByteArray();
}

// The bytes a task sends; empty when it sends nothing (the plain box change's start).
QByteArray bytesOf(const TaskRequest& request)
{
    const TaskRow& row = rowOf(request.task);
    // nullptr for tasks other than changes; only the three change cases use it, and they test it
    // first.
    const ChangeRow* change = changeOf(request.argument);
    switch (request.task) {
    case Task::NozzleCheck:
        return patternBytes(request.argument);
    case Task::AlignmentPrint:
        return link::HexString2AnsiString(link::ink::AlignmentPrintText(request.argument));
    case Task::ChangeStart:
        return instructionBytes(change ? change->start : nullptr);
    case Task::ChangeFinish:
        return instructionBytes(change ? change->finish : nullptr);
    case Task::ChangeAbort:
        return instructionBytes(change ? change->abort : nullptr);
    default:
        return instructionBytes(row.instruction);
    }
}

bool writeAll(pappl_device_t* device, const QByteArray& bytes)
{
    // The write counts as done only with the full length; a short count and an error are both a
    // failure.
    const bool written =
        papplDeviceWrite(device, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    // Pushes out what the device still buffers, since runTask goes on to ask for the printer's
    // status and the task must have left by then.
    papplDeviceFlush(device);
    return written;
}

// Text keys of the running task's line (printerapp/strings); %1 the task's title.
constexpr const char* kWaitingForPrinterText = "%1: waiting for the printer to finish printing.";
constexpr const char* kSentText = "%1: sent to the printer.";
constexpr const char* kWorkingForText = "%1: the printer is working, %2 of about %3 s.";
constexpr const char* kWorkingText = "%1: the printer is working.";

// The printer's task states, kept by its pages; nullptr for a printer without them.
TaskStates* statesOf(pappl_job_t* job)
{
    PrinterDriver* driver = printerDriverOf(papplJobGetPrinter(job));
    return driver && driver->addOn ? driver->addOn->Tasks() : nullptr;
}

// Keeps the state for the pages and shows it in the job's message.
void progress(pappl_job_t* job, TaskStates* states, const TaskState& state)
{
    if (states)
        states->Set(papplJobGetID(job), state);
    // The text function returns the key itself, so the job's message is in English whatever
    // language the pages are read in.
    const std::string line = TaskStateLine(
        state, [](const char* key) { return key; }, std::chrono::steady_clock::now());
    papplJobSetMessage(job, "%s", line.c_str());
}

// Waits while the printer says it is busy; false when it stopped answering.
bool waitWhileBusy(pappl_job_t* job, pappl_device_t* device, TaskStates* states, TaskState state)
{
    state.since = std::chrono::steady_clock::now();
    for (int i = 0; i < kMaxStatusReads; ++i) {
        const auto status = tqusbStatusByte(papplJobGetPrinter(job), device);
        if (!status)
            return false;
        if (*status != kStatusBusy)
            return true;
        progress(job, states, state);
        std::this_thread::sleep_for(kStatusInterval);
    }
    // Still busy after the last read: the wait is given up and the caller treats it like a printer
    // that does not answer.
    return false;
}

// Forgets the job's state when its task ends, whichever way.
struct ForgetState {
    TaskStates* states;
    int job;
    ~ForgetState()
    {
        if (states)
            states->Forget(job);
    }
};

} // namespace

void TaskStates::Set(int job, const TaskState& state)
{
    std::lock_guard lock(m_mutex);
    m_states[job] = state;
}

void TaskStates::Forget(int job)
{
    std::lock_guard lock(m_mutex);
    m_states.erase(job);
}

// Returns a copy, so the caller can use the state without the lock while the job sets a new one or
// drops it.
std::optional<TaskState> TaskStates::Of(int job) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_states.find(job);
    return found == m_states.end() ? std::nullopt : std::optional(found->second);
}

// The caller chooses the language through text, which maps an English key to the text to show; the
// task's title passes through it as well.
std::string TaskStateLine(const TaskState& state, const std::function<const char*(const char*)>& text,
                          std::chrono::steady_clock::time_point now)
{
    const QString title = QString::fromUtf8(text(taskTitle(state.task)));
    const auto line = [&](const char* key) { return QString::fromUtf8(text(key)).arg(title); };
    switch (state.phase) {
    case TaskPhase::WaitingForPrinter:
        return line(kWaitingForPrinterText).toStdString();
    case TaskPhase::Sent:
        return line(kSentText).toStdString();
    case TaskPhase::Working:
        break;
    }
    if (state.workTenths <= 0)
        return line(kWorkingText).toStdString();
    // Whole seconds, rounded down, and not held at the expected time, so a slow task may show more
    // than the estimate.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - state.since).count();
    // The title has already filled %1, so the next two calls fill %2 and %3. The estimate is
    // rounded up: 25 tenths give (25 + 9) / 10 = 3 s.
    return line(kWorkingForText)
        .arg(static_cast<long long>(seconds))
        .arg((state.workTenths + kTenthsPerSecond - 1) / kTenthsPerSecond)
        .toStdString();
}

// Matches the beginning of the name without regard to case, so an item with an ending, such as
// "Ink_Holecheck600", still finds its task. Rows without a prefix are passed over.
std::optional<Task> taskOfItem(const QString& itemName)
{
    for (const TaskRow& row : kTasks)
        if (row.itemPrefix && itemName.startsWith(QLatin1String(row.itemPrefix), Qt::CaseInsensitive))
            return row.task;
    return std::nullopt;
}

// The ending of the item's name selects the pattern: "Ink_Holecheck600" gives "HoleCheck600". Any
// other item gives an empty name, which validArgument refuses.
QString nozzlePatternOf(const QString& itemName)
{
    const QString prefix = QStringLiteral("Ink_Holecheck");
    if (!itemName.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    return QStringLiteral("HoleCheck") + itemName.mid(prefix.size());
}

// The icon decides whether the item is a change at all, and the name which variant it is.
QString changeVariantOf(const QString& itemName, const QString& icon)
{
    if (icon != QLatin1String("Ink_Changehead") && icon != QLatin1String("Ink_Changebox"))
        return {};
    // Drops the four characters of "Ink_": "Ink_ChangeboxA" becomes "ChangeboxA", which is then
    // looked up in the table of changes.
    const QString variant = itemName.mid(4);
    return changeOf(variant) ? variant : QString();
}

// Also false for an unknown variant.
bool changeStartIsSent(const QString& variant)
{
    const ChangeRow* change = changeOf(variant);
    return change && change->start;
}

const char* taskTitle(Task task)
{
    return rowOf(task).title;
}

std::string writeTaskFile(const TaskRequest& request, const std::string& folder)
{
    // Checked before anything is created, so a refused request leaves no file behind.
    if (!validArgument(request))
        return {};
    std::string path = folder + "/tq-task-XXXXXX";
    // mkstemp creates a new file and replaces the X's in path itself, so path names the real file
    // from here on.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    const std::string argument = request.argument.isEmpty() ? kNoArgument : request.argument.toStdString();
    // After the head, finishing ChangeboxA with 600 tenths reads "change-finish ChangeboxA 600"; a
    // head cleaning of 300 tenths reads "head-clean - 300".
    const std::string text = std::string(kTaskMagic) + rowOf(request.task).keyword + " " + argument + " " +
                             std::to_string(request.workTenths) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    // A partly written file is removed, so a returned path stands for a complete line.
    if (!written) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

// Gives nothing for a null path, a file that cannot be read, a wrong head, an unknown keyword or
// an argument that does not fit the task. Only the first line counts.
std::optional<TaskRequest> readTaskFile(const char* path)
{
    char text[kMaxTaskLine] = {};
    std::FILE* file = path ? std::fopen(path, "r") : nullptr;
    const bool read = file && std::fgets(text, sizeof text, file);
    if (file)
        std::fclose(file);
    const std::size_t magic = std::strlen(kTaskMagic);
    if (!read || std::strncmp(text, kTaskMagic, magic) != 0)
        return std::nullopt;
    std::istringstream fields(text + magic);
    std::string keyword, argument;
    int tenths = -1;
    if (!(fields >> keyword >> argument))
        return std::nullopt;
    // A failed read may have set tenths to 0, so the mark for an unknown time is put back. A
    // missing time does not make the task invalid.
    if (!(fields >> tenths))
        tenths = -1;
    for (const TaskRow& row : kTasks) {
        if (keyword != row.keyword)
            continue;
        TaskRequest request{row.task, argument == kNoArgument ? QString() : QString::fromStdString(argument), tenths};
        // Checked again because a job's data is taken for a task on its head alone, whoever wrote
        // the rest.
        return validArgument(request) ? std::optional(request) : std::nullopt;
    }
    return std::nullopt;
}

// Returns the job's number, or 0 with the reason in error. On success the file stays in place, as
// runTask reads the request from it.
int queueTask(pappl_printer_t* printer, const TaskRequest& request, const std::string& folder, const char* user,
              std::string& error)
{
    const std::string file = writeTaskFile(request, folder);
    if (file.empty())
        return error = "the task file cannot be written in " + folder, 0;
    pappl_job_t* job =
        papplJobCreateWithFile(printer, user, kTaskFormat, rowOf(request.task).title, 0, nullptr, file.c_str());
    // With no job to use the file, it is removed here.
    if (!job) {
        ::unlink(file.c_str());
        return error = "the printer does not take jobs", 0;
    }
    return papplJobGetID(job);
}

// The length is compared first, so that memcmp does not read beyond a header shorter than the
// head. nullptr says that the data is no task.
const char* taskFormatOf(const unsigned char* header, size_t size, void*)
{
    const size_t magic = std::strlen(kTaskMagic);
    return size >= magic && std::memcmp(header, kTaskMagic, magic) == 0 ? kTaskFormat : nullptr;
}

bool runTask(pappl_job_t* job, pappl_device_t* device, void*)
{
    const std::optional<TaskRequest> request = readTaskFile(papplJobGetFilename(job));
    if (!request)
        return papplJobSetMessage(job, "Not a task of this printer."), false;
    const TaskRow& task = rowOf(request->task);
    TaskStates* states = statesOf(job);
    // Declared before the first state is set, so its destructor clears the state on each return
    // below.
    const ForgetState forget{states, papplJobGetID(job)};
    papplJobSetImpressions(job, task.prints ? 1 : 0);
    const QByteArray bytes = bytesOf(*request);
    // Only a nozzle check fails for want of bytes. The start of a plain box change has none by
    // design and goes on to the wait below.
    if (bytes.isEmpty() && request->task == Task::NozzleCheck)
        return papplJobSetMessage(job, "%s: no pattern \"%s\".", task.title, qPrintable(request->argument)), false;
    if (!bytes.isEmpty()) {
        // The printer may still print the jobs before this one from its buffer: a task starts
        // once it is idle, as the settings program's dialogs refuse a busy printer.
        if (!waitWhileBusy(job, device, states, {request->task, TaskPhase::WaitingForPrinter, {}, -1}))
            return papplJobSetMessage(job, "%s: the printer stopped answering.", task.title), false;
        // Set explicitly, since the write can take a while and the pages would otherwise go on
        // showing the state of the wait before it.
        progress(job, states, {request->task, TaskPhase::Sent, std::chrono::steady_clock::now(), -1});
        if (!writeAll(device, bytes))
            return papplJobSetMessage(job, "%s: the printer did not take it.", task.title), false;
        // The printer takes a moment to report the task it started.
        std::this_thread::sleep_for(kStatusInterval);
    }
    // The job stays active until the printer is done, which keeps its row on the page and lets the
    // expected time be shown against the elapsed one.
    if (!waitWhileBusy(job, device, states, {request->task, TaskPhase::Working, {}, request->workTenths}))
        return papplJobSetMessage(job, "%s: the printer stopped answering.", task.title), false;
    // Counted only after the wait has succeeded, so a job that fails earlier reports no finished
    // page.
    if (task.prints)
        papplJobSetImpressionsCompleted(job, 1);
    papplJobSetMessage(job, "%s: done.", task.title);
    return true;
}

} // namespace tq::printerapp
