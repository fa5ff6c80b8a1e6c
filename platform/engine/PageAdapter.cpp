/*
 * Takes a document through the DriverHost page by page. BeginPage turns the header into a DEVMODE,
 * readies the device and fixes where the raster lies; PutLine then converts each line straight
 * into the driver's surface, and EndPage sends it. The flags m_open and m_inPage enforce that
 * order.
 */
#include "PageAdapter.h"

#include <algorithm>

namespace tq::engine {

PageAdapter::PageAdapter(DriverHost& host, PrinterChannel& channel, JobChoices choices)
    : m_host(host)
    , m_channel(channel)
    , m_choices(std::move(choices))
{
}

PageAdapter::~PageAdapter()
{
    if (m_open)
        m_host.Close();
}

bool PageAdapter::fail(const std::string& message)
{
    m_error = message;
    return false;
}

bool PageAdapter::BeginPage(const RasterPageHeader& header, const std::string& docName, DWORD jobId)
{
    if (m_inPage)
        return fail("a page is still open");
    if (const std::string problem = checkHeader(header); !problem.empty())
        return fail(problem);
    std::vector<std::uint8_t> devmode = devmodeFor(header, m_choices);
    if (!m_open) {
        if (!m_host.Open(devmode, m_channel) || !m_host.StartDoc(docName, jobId))
            return fail(m_host.Error());
        m_open = true;
    } else if (devmode != m_devmode && !m_host.Reset(devmode)) {
        m_open = false;
        return fail(m_host.Error());
    }
    m_devmode = std::move(devmode);
    if (!m_host.StartPage())
        return fail("the driver refused the page");
    const SURFOBJ* surface = m_host.Surface();
    if (!surface || surface->iBitmapFormat != BMF_24BPP || !surface->pvScan0)
        return fail("the driver's surface is not a 24-bit bitmap");
    m_header = header;
    m_place = placeLines(header);
    m_line = 0;
    m_inPage = true;
    return true;
}

bool PageAdapter::PutLine(const std::uint8_t* line, std::size_t size)
{
    if (!m_inPage)
        return fail("no page is open");
    if (size < m_header.bytesPerLine)
        return fail("a raster line is shorter than the header says");
    const SURFOBJ* surface = m_host.Surface();
    // Lines are counted even when they miss the page: with top at -10 the first ten are dropped
    // and the eleventh lands in row 0.
    const std::int64_t row = m_place.top + m_line++;
    if (row < 0 || row >= surface->sizlBitmap.cy)
        return true;
    // Columns of the line that fall on the page.
    const std::int64_t pageWidth = surface->sizlBitmap.cx;
    // With left at -20, a 5000-pixel line and a 4960-pixel page, first is 20 and last 4980, so
    // 4960 pixels are written from column 0.
    const std::int64_t first = std::max<std::int64_t>(0, -m_place.left);
    const std::int64_t last = std::min<std::int64_t>(m_header.width, pageWidth - m_place.left);
    if (last <= first)
        return true;
    auto* bgr = static_cast<std::uint8_t*>(surface->pvScan0) + row * surface->lDelta + (m_place.left + first) * 3;
    convertLine(m_header, line, std::uint32_t(first), std::uint32_t(last - first), bgr);
    return true;
}

bool PageAdapter::EndPage()
{
    if (!m_inPage)
        return fail("no page is open");
    m_inPage = false;
    if (!m_host.SendPage())
        return fail("the driver refused the page");
    ++m_pagesSent;
    return true;
}

bool PageAdapter::EndJob()
{
    if (!m_open)
        return true;
    bool ok = true;
    // A page still open is sent first. If that fails, the document is still ended and the device
    // closed, and the result is false.
    if (m_inPage)
        ok = EndPage();
    if (!m_host.EndDoc())
        ok = fail("the driver could not end the document");
    m_host.Close();
    m_open = false;
    return ok;
}

} // namespace tq::engine
