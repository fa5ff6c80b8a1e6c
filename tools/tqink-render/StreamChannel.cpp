/*
 * Passes the job's bytes to a stdio stream, remembers a short write until the job ends, and finds
 * forms by name.
 */
#include "StreamChannel.h"

namespace tq::render {

std::uint32_t StreamChannel::write(const void* data, std::uint32_t count)
{
    const auto written = std::uint32_t(std::fwrite(data, 1, count, m_file));
    if (written != count)
        m_failed = true;
    return written;
}

std::optional<engine::FormSize> StreamChannel::form(const std::string& name) const
{
    return m_printer ? m_printer->Form(name) : engine::standardForm(name);
}

} // namespace tq::render
