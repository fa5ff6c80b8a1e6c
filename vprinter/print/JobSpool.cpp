#include "print/JobSpool.h"

#include "print/PngWriter.h"

#include <debug/Debug.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tq::vprinter {

namespace {

class PngPageSink final : public PageSink {
public:
    PngPageSink(std::string folder, std::uint32_t job) : m_folder(std::move(folder)), m_job(job) {}

    bool addPage(const PageImage& page) override
    {
        std::string path =
            (std::filesystem::path(m_folder) / JobSpool::pageFileName(m_job, m_pages + 1)).string();
        if (!writePng(path, page)) {
            debug::line("vprinter: cannot write page " + path);
            return false;
        }
        ++m_pages;
        return true;
    }

    int pages() const { return m_pages; }

private:
    std::string m_folder;
    std::uint32_t m_job;
    int m_pages = 0;
};

} // namespace

JobSpool::JobSpool(std::string outFolder, const EngineRegistry& engines)
    : m_outFolder(std::move(outFolder)), m_engines(engines)
{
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

void JobSpool::printData(std::span<const std::uint8_t> bytes)
{
    m_job.insert(m_job.end(), bytes.begin(), bytes.end());
}

int JobSpool::endJob(std::uint32_t jobNumber)
{
    std::vector<std::uint8_t> job = std::move(m_job);
    m_job.clear();
    if (job.empty())
        return 0;

    std::error_code ec;
    std::filesystem::create_directories(m_outFolder, ec);
    std::string rawPath = (std::filesystem::path(m_outFolder) / jobFileName(jobNumber)).string();
    std::ofstream raw(rawPath, std::ios::binary | std::ios::trunc);
    raw.write(reinterpret_cast<const char*>(job.data()), std::streamsize(job.size()));
    if (!raw.flush())
        debug::line("vprinter: cannot write " + rawPath);

    PrintEngine* engine = m_engines.find(job);
    if (!engine) {
        debug::line("vprinter: no engine reads job " + std::to_string(jobNumber) + "; one sheet counted");
        return 1;
    }
    PngPageSink sink(m_outFolder, jobNumber);
    int result = engine->render(job, sink);
    if (result < 0)
        debug::line("vprinter: " + std::string(engine->name()) + " could not read all of job " +
                    std::to_string(jobNumber));
    return sink.pages();
}

} // namespace tq::vprinter
