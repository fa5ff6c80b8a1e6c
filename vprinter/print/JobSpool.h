#pragma once
// Collects the print data of a job and prints it: the raw bytes go to "job-NNNN.prn" in the
// output folder, and the engine that recognises the stream turns it into "job-NNNN-page-NN.png".
#include "PrintEngine.h"
#include "firmware/Firmware.h"

#include <string>
#include <vector>

namespace tq::vprinter {

class JobSpool final : public PrintDataSink {
public:
    JobSpool(std::string outFolder, const EngineRegistry& engines);

    void printData(std::span<const std::uint8_t> bytes) override;
    // Without an engine for the stream the job counts as one printed sheet.
    int endJob(std::uint32_t jobNumber) override;

    static std::string jobFileName(std::uint32_t jobNumber);
    static std::string pageFileName(std::uint32_t jobNumber, int page);

private:
    std::string m_outFolder;
    const EngineRegistry& m_engines;
    std::vector<std::uint8_t> m_job;
};

// Registers the engines of every engine library that is part of this build.
void registerBuiltEngines(EngineRegistry& registry);

} // namespace tq::vprinter
