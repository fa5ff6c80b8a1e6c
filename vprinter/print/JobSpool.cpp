#include "print/JobSpool.h"

#include "print/PngWriter.h"

#include <debug/Debug.h>
#include <files/PrivateFiles.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::vprinter {

namespace {

class PngPageSink final : public PageSink {
public:
    PngPageSink(std::string folder, std::uint32_t job, const std::atomic<bool>* stopping)
        : m_folder(std::move(folder))
        , m_job(job)
        , m_stopping(stopping)
    {
    }

    bool stopped() const override { return m_stopping && m_stopping->load(); }

    bool addPage(const PageImage& page) override
    {
        if (stopped())
            return false;
        std::string path = (std::filesystem::path(m_folder) / JobSpool::pageFileName(m_job, m_pages + 1)).string();
        if (!writePng(path, page)) {
            debug::line("vprinter: cannot write page " + path);
            return false;
        }
        ++m_pages;
        return true;
    }

    void refusePage(std::string_view why) override
    {
        debug::line("vprinter: job " + std::to_string(m_job) + ", " + std::string(why));
    }

    int pages() const { return m_pages; }

private:
    std::string m_folder;
    std::uint32_t m_job;
    const std::atomic<bool>* m_stopping;
    int m_pages = 0;
};

} // namespace

JobSpool::JobSpool(std::string outFolder, const EngineRegistry& engines, std::uint64_t maxJobBytes,
                   const std::atomic<bool>* stopping)
    : m_outFolder(std::move(outFolder))
    , m_engines(engines)
    , m_maxJobBytes(maxJobBytes)
    , m_stopping(stopping)
{
}

JobSpool::~JobSpool()
{
    dropSpoolFile();
}

std::string JobSpool::jobFileName(std::uint32_t jobNumber)
{
    char name[32];
    std::snprintf(name, sizeof name, "job-%.4u.prn", jobNumber);
    return name;
}

std::string JobSpool::pageFileName(std::uint32_t jobNumber, int page)
{
    char name[40];
    std::snprintf(name, sizeof name, "job-%.4u-page-%.2d.png", jobNumber, page);
    return name;
}

bool JobSpool::openSpoolFile()
{
    if (files::preparePrivateFolder(m_outFolder) != files::FolderCheck::Ok) {
        debug::line("vprinter: the output folder " + m_outFolder + " is not a folder of this user's own");
        return false;
    }
    std::string name = (std::filesystem::path(m_outFolder) / ".job-XXXXXX").string();
    m_spoolFd = ::mkstemp(name.data()); // 0600, a name nobody had
    if (m_spoolFd < 0) {
        debug::line("vprinter: cannot spool a job in " + m_outFolder + ": " + std::strerror(errno));
        return false;
    }
    m_spoolPath = name;
    return true;
}

void JobSpool::dropSpoolFile()
{
    if (m_spoolFd >= 0) {
        ::close(m_spoolFd);
        ::unlink(m_spoolPath.c_str());
    }
    m_spoolFd = -1;
    m_spoolPath.clear();
    m_jobBytes = 0;
    m_overCap = false;
    m_failed = false;
}

void JobSpool::printData(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty() || m_overCap || m_failed)
        return;
    if (m_jobBytes + bytes.size() > m_maxJobBytes) {
        debug::line("vprinter: the job is larger than " + std::to_string(m_maxJobBytes) + " bytes: it is not printed");
        m_overCap = true;
        return;
    }
    if (m_spoolFd < 0 && !openSpoolFile()) {
        m_failed = true;
        return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_spoolFd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            debug::line("vprinter: cannot spool the job: " + std::string(std::strerror(errno)));
            m_failed = true;
            return;
        }
        done += std::size_t(n);
    }
    m_jobBytes += bytes.size();
}

int JobSpool::endJob(std::uint32_t jobNumber)
{
    int pages = 0;
    if (m_overCap || m_failed)
        debug::line("vprinter: job " + std::to_string(jobNumber) + " dropped");
    else if (m_spoolFd >= 0 && m_jobBytes > 0)
        pages = printSpooled(jobNumber);
    dropSpoolFile();
    return pages;
}

int JobSpool::printSpooled(std::uint32_t jobNumber)
{
    // The engines read the job from the file's pages, which the system can drop and read
    // again: a large job costs address space, not memory.
    void* mapped = ::mmap(nullptr, m_jobBytes, PROT_READ, MAP_PRIVATE, m_spoolFd, 0);
    if (mapped == MAP_FAILED) {
        debug::line("vprinter: cannot read the spooled job " + std::to_string(jobNumber));
        return 0;
    }
    const std::span<const std::uint8_t> job(static_cast<const std::uint8_t*>(mapped), m_jobBytes);
    // The spool file becomes the raw job file: renamed, so it replaces whatever had the name.
    const std::string rawPath = (std::filesystem::path(m_outFolder) / jobFileName(jobNumber)).string();
    if (::fsync(m_spoolFd) != 0 || ::rename(m_spoolPath.c_str(), rawPath.c_str()) != 0)
        debug::line("vprinter: cannot write " + rawPath);
    else
        m_spoolPath = rawPath;

    int pages = 1;
    if (PrintEngine* engine = m_engines.find(job)) {
        PngPageSink sink(m_outFolder, jobNumber, m_stopping);
        if (engine->render(job, sink) < 0)
            debug::line("vprinter: " + std::string(engine->name()) + " could not read all of job " +
                        std::to_string(jobNumber));
        pages = sink.pages();
    } else {
        debug::line("vprinter: no engine reads job " + std::to_string(jobNumber) + "; one sheet counted");
    }
    ::munmap(mapped, m_jobBytes);
    // Kept under its own name now: only the descriptor is let go.
    if (m_spoolPath == rawPath) {
        ::close(m_spoolFd);
        m_spoolFd = -1;
    }
    return pages;
}

} // namespace tq::vprinter
