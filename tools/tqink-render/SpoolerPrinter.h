#pragma once
// A printer of the spooler as the destination of a rendered job. The stream is rendered
// first and handed over as one raw job only when rendering succeeded, so a failed job never
// leaves half a document waiting in the printer's queue.
#include <PrinterChannel.h>

#include <spooler/Spooler.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tq::render {

class SpoolerPrinter {
public:
    // False with error set when the spooler knows no such printer.
    bool Open(const std::string& name, std::string& error);
    // The printer's form of that name.
    std::optional<engine::FormSize> Form(const std::string& name) const;
    // The names of the printer's forms.
    std::vector<std::string> FormNames() const;
    // Sends the whole of stream (read from its start) as one raw job named docName. waiting:
    // the spooler kept the job, which did not reach the printer, in its queue.
    bool Submit(std::FILE* stream, const std::string& docName, std::string& error, bool& waiting);

private:
    std::string m_name;
    std::unique_ptr<spooler::ScopedPrinter> m_printer;
};

} // namespace tq::render
