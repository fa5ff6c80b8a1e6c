#pragma once
// Collects the print data of a job and prints it: the raw bytes go to "job-NNNN.prn" in the
// output folder, and the engine that recognises the stream turns it into "job-NNNN-page-NN.png".
//
// A job is spooled to a file of the output folder as it arrives, never held in memory, and
// one that grows past the cap is not printed. The output folder is made 0700, and every file
// in it is written under a temporary name (0600) and renamed once whole, so a link planted
// under an output's name is replaced, never written through.
#include "PrintEngine.h"
#include "firmware/Firmware.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tq::vprinter {

class JobSpool final : public PrintDataSink {
public:
    // The most bytes one job may have; a longer job is dropped.
    static constexpr std::uint64_t kDefaultMaxJobBytes = 4ull << 30;

    // stopping, when given, is watched while a job prints: once set, the job ends before its
    // next page (its job file and the pages before stay).
    JobSpool(std::string outFolder, const EngineRegistry& engines, std::uint64_t maxJobBytes = kDefaultMaxJobBytes,
             const std::atomic<bool>* stopping = nullptr);
    ~JobSpool() override;
    JobSpool(const JobSpool&) = delete;
    JobSpool& operator=(const JobSpool&) = delete;

    void printData(std::span<const std::uint8_t> bytes) override;
    // Without an engine for the stream the job counts as one printed sheet.
    int endJob(std::uint32_t jobNumber) override;

    static std::string jobFileName(std::uint32_t jobNumber);
    static std::string pageFileName(std::uint32_t jobNumber, int page);

private:
    bool openSpoolFile();
    void dropSpoolFile();
    int printSpooled(std::uint32_t jobNumber);

    std::string m_outFolder;
    const EngineRegistry& m_engines;
    std::uint64_t m_maxJobBytes;
    const std::atomic<bool>* m_stopping;
    std::string m_spoolPath; // the job as it arrives, under a temporary name
    int m_spoolFd = -1;
    std::uint64_t m_jobBytes = 0;
    bool m_overCap = false;
    bool m_failed = false; // the spool file could not be written
};

// Registers the engines of every engine library that is part of this build.
void registerBuiltEngines(EngineRegistry& registry);

} // namespace tq::vprinter
