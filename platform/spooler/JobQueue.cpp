#include "spooler/JobQueue.h"

#include "files/PrivateFiles.h"
#include "spooler/SpoolFolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tq::spooler {

namespace {

constexpr std::string_view kJobExtension = ".job";
constexpr int kCreateAttempts = 16;

JobInfo1 describe(const std::string& fileName, const std::string& printerName)
{
    JobInfo1 info;
    info.printerName = printerName;
    info.datatype = "RAW";
    std::string_view name = fileName;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), info.jobId);
    if (ec == std::errc() && end < name.data() + name.size() && *end == '-') {
        name.remove_prefix(static_cast<std::size_t>(end - name.data()) + 1);
        if (name.ends_with(kJobExtension))
            name.remove_suffix(kJobExtension.size());
    } else {
        info.jobId = 0;
    }
    info.document = std::string(name);
    return info;
}

} // namespace

std::vector<QueuedJob> JobQueue::jobs(const std::string& printerName) const
{
    std::vector<QueuedJob> jobs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
        // A job is a file written here; a link is none, or the file it names would be sent.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec))
            continue;
        std::string name = entry.path().filename().string();
        if (name.starts_with('.'))
            continue; // temporary files of writers
        jobs.push_back({describe(name, printerName), entry.path().string()});
    }
    // Numbered jobs in id order, then the others by name; ids 0 sort last.
    std::sort(jobs.begin(), jobs.end(), [](const QueuedJob& a, const QueuedJob& b) {
        std::uint64_t ka = a.info.jobId ? a.info.jobId : UINT64_MAX;
        std::uint64_t kb = b.info.jobId ? b.info.jobId : UINT64_MAX;
        return ka != kb ? ka < kb : a.path < b.path;
    });
    std::uint32_t position = 0;
    for (auto& job : jobs)
        job.info.position = ++position;
    return jobs;
}

std::optional<QueuedJob> JobQueue::create(const std::string& printerName, const std::string& document, int& fd) const
{
    // queue/ and the printer's folder are the user's alone: jobs hold what was printed.
    if (files::preparePrivateFolder(fs::path(m_folder).parent_path().string()) != files::FolderCheck::Ok ||
        files::preparePrivateFolder(m_folder) != files::FolderCheck::Ok)
        return std::nullopt;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        // Ids count the jobs still being written (dot files) too, so each job has its own.
        std::uint32_t id = 1;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(m_folder, ec)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with('.'))
                name.erase(0, 1);
            id = std::max(id, describe(name, printerName).jobId + 1);
        }
        const std::string name = std::to_string(id) + "-" + fileNameOf(document) + std::string(kJobExtension);
        // Written under a dot name, which no sender takes, and published whole.
        std::string path = m_folder + "/." + name;
        // O_EXCL: two writers never share one job file; the loser takes the next id.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            return QueuedJob{describe(name, printerName), path};
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

bool JobQueue::publish(QueuedJob& job) const
{
    const fs::path from(job.path);
    std::string name = from.filename().string();
    if (!name.starts_with('.'))
        return true;
    const std::string to = (from.parent_path() / name.substr(1)).string();
    if (::rename(job.path.c_str(), to.c_str()) != 0)
        return false;
    job.path = to;
    return true;
}

QueueLock::QueueLock(const std::string& folder)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd >= 0)
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
}

QueueLock::~QueueLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace tq::spooler
