#include "print/PrintQueue.h"

namespace tq::vprinter {

PrintQueue::PrintQueue(std::string outFolder, const EngineRegistry& engines, Printed printed)
    : m_outFolder(std::move(outFolder))
    , m_engines(engines)
    , m_printed(std::move(printed))
    , m_thread([this] { printLoop(); })
{
}

PrintQueue::~PrintQueue()
{
    stop();
}

void PrintQueue::printData(std::span<const std::uint8_t> bytes)
{
    if (!m_arriving)
        m_arriving = std::make_unique<JobSpool>(m_outFolder, m_engines, JobSpool::kDefaultMaxJobBytes, &m_stopping);
    m_arriving->printData(bytes);
}

int PrintQueue::endJob(std::uint32_t jobNumber)
{
    Job job{std::move(m_arriving), jobNumber};
    if (!job.spool)
        return 0; // nothing arrived: no job
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closing)
            return 0;
        m_waiting.push_back(std::move(job));
    }
    m_wake.notify_one();
    return kPrintsLater;
}

void PrintQueue::stop()
{
    m_stopping = true;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_closing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void PrintQueue::printLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
            if (m_waiting.empty())
                return;
            job = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        const int pages = job.spool->endJob(job.number);
        job.spool.reset();
        if (m_printed)
            m_printed(job.number, pages);
    }
}

} // namespace tq::vprinter
