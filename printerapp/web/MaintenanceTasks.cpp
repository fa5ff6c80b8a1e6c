#include "MaintenanceTasks.h"

#include "TqusbScheme.h"

#include "link/InstructionText.h"
#include "link/Instructions.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace tq::printerapp {
namespace {

// A task file: this head, the task's keyword, for a nozzle check the pattern's name.
constexpr char kTaskMagic[] = "OSTRAVEL-TASK ";
constexpr std::uint8_t kStatusBusy = 0x1F;
constexpr auto kStatusInterval = std::chrono::milliseconds(200);
// Status reads before a task that keeps the printer busy is given up (ten minutes).
constexpr int kMaxStatusReads = 3000;

struct TaskRow {
    Task task;
    const char* keyword;
    const char* itemPrefix; // maintenance item names that start so
    const char* instruction;
    const char* title; // job name and message
};

constexpr TaskRow kTasks[] = {
    {Task::HeadClean, "head-clean", "Ink_Clean", link::instr::kHeadClean, "Head cleaning"},
    {Task::DeepClean, "deep-clean", "Ink_Deepclean", link::instr::kDeepClean, "Deep cleaning"},
    {Task::RollerClean, "roller-clean", "Ink_Bearing_Clean", link::instr::kRollerClean, "Roller cleaning"},
    {Task::NozzleCheck, "nozzle-check", "Ink_Holecheck", nullptr, "Nozzle check"},
};

const TaskRow& rowOf(Task task)
{
    for (const TaskRow& row : kTasks)
        if (row.task == task)
            return row;
    return kTasks[0];
}

bool writeAll(pappl_device_t* device, const QByteArray& bytes)
{
    const bool written =
        papplDeviceWrite(device, bytes.constData(), std::size_t(bytes.size())) == ssize_t(bytes.size());
    papplDeviceFlush(device);
    return written;
}

// Waits while the printer says it is busy; false when it stopped answering.
bool waitWhileBusy(pappl_job_t* job, pappl_device_t* device, const char* title)
{
    for (int i = 0; i < kMaxStatusReads; ++i) {
        const auto status = tqusbStatusByte(papplJobGetPrinter(job), device);
        if (!status)
            return false;
        if (*status != kStatusBusy)
            return true;
        papplJobSetMessage(job, "%s: the printer is working.", title);
        std::this_thread::sleep_for(kStatusInterval);
    }
    return false;
}

QByteArray patternBytes(const QString& pattern)
{
    QFile resource(QStringLiteral(":/rcdata/") + pattern);
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

} // namespace

std::optional<Task> taskOfItem(const QString& itemName)
{
    for (const TaskRow& row : kTasks)
        if (itemName.startsWith(QLatin1String(row.itemPrefix), Qt::CaseInsensitive))
            return row.task;
    return std::nullopt;
}

QString nozzlePatternOf(const QString& itemName)
{
    const QString prefix = QStringLiteral("Ink_Holecheck");
    if (!itemName.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    return QStringLiteral("HoleCheck") + itemName.mid(prefix.size());
}

std::string writeTaskFile(Task task, const QString& pattern, const std::string& folder)
{
    std::string path = folder + "/tq-task-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    const std::string text = std::string(kTaskMagic) + rowOf(task).keyword + " " + pattern.toStdString() + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (!written) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

int queueTask(pappl_printer_t* printer, Task task, const QString& pattern, const std::string& folder, const char* user,
              std::string& error)
{
    const std::string file = writeTaskFile(task, pattern, folder);
    if (file.empty())
        return error = "the task file cannot be written in " + folder, 0;
    pappl_job_t* job = papplJobCreateWithFile(printer, user, kTaskFormat, rowOf(task).title, 0, nullptr, file.c_str());
    if (!job) {
        ::unlink(file.c_str());
        return error = "the printer does not take jobs", 0;
    }
    return papplJobGetID(job);
}

const char* taskFormatOf(const unsigned char* header, size_t size, void*)
{
    const size_t magic = std::strlen(kTaskMagic);
    return size >= magic && std::memcmp(header, kTaskMagic, magic) == 0 ? kTaskFormat : nullptr;
}

bool runTask(pappl_job_t* job, pappl_device_t* device, void*)
{
    char text[256] = {};
    std::FILE* file = std::fopen(papplJobGetFilename(job), "r");
    const bool read = file && std::fgets(text, sizeof text, file);
    if (file)
        std::fclose(file);
    const std::string line = read ? text : "";
    const TaskRow* task = nullptr;
    std::string pattern;
    for (const TaskRow& row : kTasks) {
        const std::string head = std::string(kTaskMagic) + row.keyword + " ";
        if (line.rfind(head, 0) != 0)
            continue;
        task = &row;
        pattern = line.substr(head.size());
        while (!pattern.empty() && (pattern.back() == '\n' || pattern.back() == ' '))
            pattern.pop_back();
    }
    if (!task)
        return papplJobSetMessage(job, "Not a task of this printer."), false;
    papplJobSetImpressions(job, 1);
    const QByteArray bytes = task->instruction ? link::HexString2AnsiString(QString::fromLatin1(task->instruction))
                                               : patternBytes(QString::fromStdString(pattern));
    if (bytes.isEmpty())
        return papplJobSetMessage(job, "%s: no pattern \"%s\".", task->title, pattern.c_str()), false;
    papplJobSetMessage(job, "%s: sent to the printer.", task->title);
    if (!writeAll(device, bytes))
        return papplJobSetMessage(job, "%s: the printer did not take it.", task->title), false;
    // The printer takes a moment to report the task it started.
    std::this_thread::sleep_for(kStatusInterval);
    if (!waitWhileBusy(job, device, task->title))
        return papplJobSetMessage(job, "%s: the printer stopped answering.", task->title), false;
    papplJobSetImpressionsCompleted(job, 1);
    papplJobSetMessage(job, "%s: done.", task->title);
    return true;
}

} // namespace tq::printerapp
