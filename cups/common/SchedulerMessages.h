#pragma once
// Lines for the CUPS scheduler on a filter's or backend's standard error, one formatted write
// each: "PAGE:", "ATTR:", "STATE:", "ERROR:", "INFO:".
#include <cstdio>
#include <string>

namespace tq::cups {

class SchedulerMessages {
public:
    SchedulerMessages(std::FILE* channel, std::string program)
        : m_channel(channel)
        , m_program(std::move(program))
    {
    }
    void Page(unsigned number, unsigned copies);
    void Progress(unsigned percent);
    // sign '+' adds the printer-state reason, '-' removes it.
    void State(char sign, const std::string& reason);
    void Error(const std::string& text);
    void Info(const std::string& text);

private:
    void line(const char* prefix, const std::string& text);
    std::FILE* m_channel;
    std::string m_program;
};

} // namespace tq::cups
