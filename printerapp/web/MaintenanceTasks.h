#pragma once
// The printer's maintenance tasks as jobs of a document type of the application's own, so a
// task waits behind the jobs before it and never cuts into one: a task file names the task, its
// argument and the printer's working time, the job sends the task's instruction (or, for a
// nozzle check, its pattern) and shows the printer's progress as the job's message until the
// printer is ready again.
#include <pappl/pappl.h>

#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace tq::printerapp {

inline constexpr const char* kTaskFormat = "application/vnd.ostravel-task";

enum class Task {
    HeadClean,
    DeepClean,
    RollerClean,
    NozzleCheck,    // argument: the pattern
    AlignmentPrint, // argument: the quality byte ("00", "01", "02")
    ChangeStart,    // argument: the change's variant ("Changehead", "ChangeboxA", ...)
    ChangeFinish,
    ChangeAbort,
};

struct TaskRequest {
    Task task = Task::HeadClean;
    QString argument;
    int workTenths = -1; // the printer's working time as the menu gives it, -1 unknown
};

// What a running task is doing, kept as data so that each page composes the task's line in its
// reader's language (the job's own message is English).
enum class TaskPhase { WaitingForPrinter, Sent, Working };
struct TaskState {
    Task task = Task::HeadClean;
    TaskPhase phase = TaskPhase::Working;
    std::chrono::steady_clock::time_point since; // when the phase began
    int workTenths = -1;                         // the printer's expected working time, -1 unknown
};

// The states of a printer's running tasks by job id, set by the job's thread.
class TaskStates {
public:
    void Set(int job, const TaskState& state);
    void Forget(int job);
    std::optional<TaskState> Of(int job) const;

private:
    mutable std::mutex m_mutex;
    std::map<int, TaskState> m_states;
};

// A state's line ("Deep cleaning: the printer is working, 4 of about 35 s."), each text key
// (the English text, with %1 ... %3 for the title and the seconds) through text.
std::string TaskStateLine(const TaskState& state, const std::function<const char*(const char*)>& text,
                          std::chrono::steady_clock::time_point now);

// The task behind a maintenance item of the menu (its Name) that runs at one press; nothing for
// the items that are not (changes, alignment, counters, drying time).
std::optional<Task> taskOfItem(const QString& itemName);
// The nozzle-check pattern of a model's item ("Ink_Holecheck1082" -> "HoleCheck1082").
QString nozzlePatternOf(const QString& itemName);
// The variant of a change item (Icon "Ink_Changehead" or "Ink_Changebox"): its Name behind the
// first four characters, when the printer knows the variant; empty otherwise.
QString changeVariantOf(const QString& itemName, const QString& icon);
// Whether a change variant tells the printer when it starts (the plain box change does not).
bool changeStartIsSent(const QString& variant);
// A task's title: the job's name and the head of its messages.
const char* taskTitle(Task task);

// Writes a task file into folder and queues it as a job of the printer; the job's id, 0 when it
// could not be queued (error says why).
int queueTask(pappl_printer_t* printer, const TaskRequest& request, const std::string& folder, const char* user,
              std::string& error);
// A task file for the test page; empty on failure.
std::string writeTaskFile(const TaskRequest& request, const std::string& folder);
// The request a task file holds; nothing for a file that is none.
std::optional<TaskRequest> readTaskFile(const char* path);

// The framework's hooks: the document type of task files, and the filter that runs them.
const char* taskFormatOf(const unsigned char* header, size_t size, void* data);
bool runTask(pappl_job_t* job, pappl_device_t* device, void* data);

} // namespace tq::printerapp
