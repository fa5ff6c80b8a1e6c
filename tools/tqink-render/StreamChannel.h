#pragma once
// The job's printer handle for tqink-render: the stream goes into a file, and forms come from
// the printer of the spooler that will take the job, else from the forms every printer knows.
#include "SpoolerPrinter.h"

#include <PrinterChannel.h>

#include <cstdio>

namespace tq::render {

class StreamChannel : public engine::PrinterChannel {
public:
    StreamChannel(std::FILE* file, const SpoolerPrinter* printer)
        : m_file(file)
        , m_printer(printer)
    {
    }
    std::uint32_t write(const void* data, std::uint32_t count) override;
    std::optional<engine::FormSize> form(const std::string& name) const override;
    // True once a write fell short.
    bool Failed() const { return m_failed; }

private:
    std::FILE* m_file;
    const SpoolerPrinter* m_printer;
    bool m_failed = false;
};

} // namespace tq::render
