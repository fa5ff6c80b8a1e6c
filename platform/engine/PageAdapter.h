#pragma once
// Runs a job of raster pages through a driver: opens the device with the first page's
// DEVMODE, writes each raster line into the surface row it belongs to (the driver's page is
// white before the first line arrives, so rows and columns the raster lacks stay paper), hands
// the page over, and resets the device when a page needs another DEVMODE (another size,
// resolution or side setting), as the graphics engine does when an application changes its
// page setup during a document.
#include "DriverHost.h"
#include "RasterPage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tq::engine {

class PageAdapter {
public:
    // The host has its driver loaded; the channel takes the job's bytes.
    PageAdapter(DriverHost& host, PrinterChannel& channel, JobChoices choices);
    ~PageAdapter();
    PageAdapter(const PageAdapter&) = delete;
    PageAdapter& operator=(const PageAdapter&) = delete;

    // Opens the device (first page) or resets it (DEVMODE changed) and starts a page.
    bool BeginPage(const RasterPageHeader& header, const std::string& docName, DWORD jobId);
    // The next line of the page, header.bytesPerLine bytes; lines past the page are dropped.
    bool PutLine(const std::uint8_t* line, std::size_t size);
    // Hands the page to the driver, whatever number of lines arrived.
    bool EndPage();
    // Drops the open page: the driver never sees it (a job cancelled inside a page).
    void AbandonPage() { m_inPage = false; }
    // Ends the document (the driver prints what it still keeps) and closes the device.
    bool EndJob();

    std::uint32_t PagesSent() const { return m_pagesSent; }
    const std::string& Error() const { return m_error; }

private:
    bool fail(const std::string& message);

    DriverHost& m_host;
    PrinterChannel& m_channel;
    JobChoices m_choices;
    std::vector<std::uint8_t> m_devmode;
    RasterPageHeader m_header;
    LinePlacement m_place;
    std::uint32_t m_line = 0;
    bool m_open = false;
    bool m_inPage = false;
    std::uint32_t m_pagesSent = 0;
    std::string m_error;
};

} // namespace tq::engine
