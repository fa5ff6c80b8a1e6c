#pragma once
// A printer's queue folder: each file one job, named "<id>-<document>.job" (the document as a
// file name, see fileNameOf). Files of other names placed there count as jobs too, in name
// order after the numbered ones, so a job dropped in by hand also holds the queue.
#include "spooler/Spooler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::spooler {

struct QueuedJob {
    JobInfo1 info;
    std::string path;
};

class JobQueue {
public:
    explicit JobQueue(std::string folder)
        : m_folder(std::move(folder))
    {
    }

    std::vector<QueuedJob> jobs(const std::string& printerName) const;

    // Creates the file of a new job (folder mode 0700); the open descriptor goes to fd.
    std::optional<QueuedJob> create(const std::string& printerName, const std::string& document, int& fd) const;

    // A new job is written under a name that no sender takes; publish gives it its queue name
    // once it is whole.
    bool publish(QueuedJob& job) const;

    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

// Holds the queue folder's lock (flock on the folder) while it lives: one process at a time
// sends or removes the queue's jobs. Without a folder there is nothing to lock or send.
class QueueLock {
public:
    explicit QueueLock(const std::string& folder);
    ~QueueLock();
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    int m_fd = -1;
};

} // namespace tq::spooler
