/*
 * Opens a spooler printer, looks up its forms and copies a finished stream to it as one job. Open
 * must succeed first: m_printer is null until then, and the other methods test it and return
 * failure or an empty result.
 */
#include "SpoolerPrinter.h"

#include <spooler/SpoolerReach.h>

#include <memory>
#include <vector>

namespace tq::render {

bool SpoolerPrinter::Open(const std::string& name, std::string& error)
{
    m_printer = std::make_unique<spooler::ScopedPrinter>(name, spooler::PRINTER_ACCESS_USE);
    if (!*m_printer) {
        error = spooler::missingPrinterText(name);
        m_printer.reset();
        return false;
    }
    m_name = name;
    return true;
}

std::optional<engine::FormSize> SpoolerPrinter::Form(const std::string& name) const
{
    spooler::FormInfo1 info;
    // Sizes of zero or less count as no form; cast to unsigned, -1 would become 4294967295.
    if (!m_printer || !spooler::getForm(m_printer->get(), name, info) || info.width <= 0 || info.height <= 0)
        return std::nullopt;
    return engine::FormSize{std::uint32_t(info.width), std::uint32_t(info.height)};
}

std::vector<std::string> SpoolerPrinter::FormNames() const
{
    std::vector<spooler::FormInfo1> forms;
    std::vector<std::string> names;
    if (m_printer && spooler::enumForms(m_printer->get(), forms))
        for (const auto& form : forms)
            names.push_back(form.name);
    return names;
}

bool SpoolerPrinter::Submit(std::FILE* stream, const std::string& docName, std::string& error, bool& waiting)
{
    waiting = false;
    if (!m_printer)
        return error = "no printer", false;
    spooler::PrinterHandle handle = m_printer->get();
    // The stream was just written, so its buffer is flushed and its position set back before
    // reading.
    if (std::fflush(stream) != 0 || std::fseek(stream, 0, SEEK_SET) != 0)
        return error = "the rendered job cannot be read back", false;
    if (!spooler::startDocPrinter(handle, {docName, "", "RAW"}) || !spooler::startPagePrinter(handle))
        return error = "printer " + m_name + " takes no job", false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    // Copies in blocks of 64 KiB: 150000 bytes go as 65536, 65536 and 18928. A short write ends
    // the loop as a failure.
    for (std::size_t n; ok && (n = std::fread(buffer.data(), 1, buffer.size(), stream)) > 0;) {
        std::uint32_t written = 0;
        ok = spooler::writePrinter(handle, buffer.data(), std::uint32_t(n), &written) && written == n;
    }
    // fread also returns 0 on a read error, which would otherwise pass for the end of the job.
    ok = ok && !std::ferror(stream);
    // The spooler has no way to abort a job; what was written stays as the job's content.
    const bool ended = spooler::endPagePrinter(handle) && spooler::endDocPrinter(handle);
    if (!ok || !ended)
        return error = "the job did not reach printer " + m_name, false;
    waiting = spooler::lastJobWaiting(handle);
    return true;
}

} // namespace tq::render
