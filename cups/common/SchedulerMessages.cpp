/*
 * Formats the scheduler's message lines: the public methods build the text, and line adds the
 * prefix and the line end and flushes.
 */
#include "common/SchedulerMessages.h"

namespace tq::cups {

void SchedulerMessages::line(const char* prefix, const std::string& text)
{
    std::fprintf(m_channel, "%s: %s\n", prefix, text.c_str());
    // Without the flush a buffered channel could hold the line back while the job waits.
    std::fflush(m_channel);
}

void SchedulerMessages::Page(unsigned number, unsigned copies)
{
    line("PAGE", std::to_string(number) + " " + std::to_string(copies));
}

void SchedulerMessages::Progress(unsigned percent)
{
    line("ATTR", "job-media-progress=" + std::to_string(percent));
}

void SchedulerMessages::State(char sign, const std::string& reason)
{
    // State('+', "offline-report") goes out as "STATE: +offline-report".
    line("STATE", std::string(1, sign) + reason);
}

void SchedulerMessages::Error(const std::string& text)
{
    line("ERROR", m_program + ": " + text);
}

void SchedulerMessages::Info(const std::string& text)
{
    line("INFO", m_program + ": " + text);
}

} // namespace tq::cups
