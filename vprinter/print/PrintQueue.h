#pragma once
// The printer's print mechanism: finished jobs print one after the other, in the order they
// ended, on a thread of their own, so that the link is served while a job prints. Each job is
// collected by a spool of its own, so the next job arrives while the one before prints.
#include "PrintEngine.h"
#include "firmware/Firmware.h"
#include "print/JobSpool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tq::vprinter {

class PrintQueue final : public PrintDataSink {
public:
    // Called on the print thread once a job has printed, with its page count.
    using Printed = std::function<void(std::uint32_t jobNumber, int pages)>;

    PrintQueue(std::string outFolder, const EngineRegistry& engines, Printed printed);
    ~PrintQueue() override;
    PrintQueue(const PrintQueue&) = delete;
    PrintQueue& operator=(const PrintQueue&) = delete;

    void printData(std::span<const std::uint8_t> bytes) override;
    // Queues the job behind the ones still printing: kPrintsLater.
    int endJob(std::uint32_t jobNumber) override;

    // The printer is switched off: the job in print ends before its next page, the jobs still
    // waiting keep their job files but print no pages, and each is told as printed. Returns
    // once the print thread has ended; later jobs are not printed.
    void stop();

private:
    struct Job {
        std::unique_ptr<JobSpool> spool;
        std::uint32_t number = 0;
    };

    void printLoop();

    std::string m_outFolder;
    const EngineRegistry& m_engines;
    Printed m_printed;
    std::unique_ptr<JobSpool> m_arriving; // the job the link is writing
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_waiting;
    bool m_closing = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace tq::vprinter
