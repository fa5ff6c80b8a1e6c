#pragma once
// The printer's maintenance tasks as jobs of a document type of the application's own, so a
// task waits behind the jobs before it and never cuts into one: a task file names the task, the
// job sends the task's instruction (or, for a nozzle check, its pattern) and shows the printer's
// progress as the job's message until the printer is ready again.
#include <pappl/pappl.h>

#include <QString>

#include <optional>
#include <string>

namespace tq::printerapp {

inline constexpr const char* kTaskFormat = "application/vnd.ostravel-task";

enum class Task { HeadClean, DeepClean, RollerClean, NozzleCheck };

// The task behind a maintenance item of the menu (its Name); nothing for the items that are not
// tasks of the printer alone (head and ink box changes, alignment, counters, drying time).
std::optional<Task> taskOfItem(const QString& itemName);
// The nozzle-check pattern of a model's item ("Ink_Holecheck1082" -> "HoleCheck1082").
QString nozzlePatternOf(const QString& itemName);

// Writes a task file into folder and queues it as a job of the printer; the job's id, 0 when it
// could not be queued (error says why).
int queueTask(pappl_printer_t* printer, Task task, const QString& pattern, const std::string& folder, const char* user,
              std::string& error);
// A task file for the test page; empty on failure.
std::string writeTaskFile(Task task, const QString& pattern, const std::string& folder);

// The framework's hooks: the document type of task files, and the filter that runs them.
const char* taskFormatOf(const unsigned char* header, size_t size, void* data);
bool runTask(pappl_job_t* job, pappl_device_t* device, void* data);

} // namespace tq::printerapp
