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
    explicit JobQueue(std::string folder) : m_folder(std::move(folder)) {}

    std::vector<QueuedJob> jobs(const std::string& printerName) const;

    // Creates the file of a new job (folder mode 0700); the open descriptor goes to fd.
    std::optional<QueuedJob> create(const std::string& printerName, const std::string& document, int& fd) const;

private:
    std::string m_folder;
};

} // namespace tq::spooler
