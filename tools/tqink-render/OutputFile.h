#pragma once
// Where tqink-render writes a stream named by -o. A job that fails must not cost the user the
// file it was to replace: a regular file (or a new one) is written as a temporary file beside it
// and renamed over it only once the job rendered whole. Anything else the name stands for (a
// device such as /dev/usb/lp0, a pipe) cannot be replaced that way; it is written directly and
// never removed. "-" is standard output.
#include <cstdio>
#include <string>

namespace tq::render {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // a file neither committed nor discarded is discarded

    // False with error set when the stream cannot be written there.
    bool Open(const std::string& path, std::string& error);
    std::FILE* file() const { return m_file; }

    // The job rendered whole: the stream takes the place of what the path named.
    bool Commit(std::string& error);
    // The job failed: the temporary file is removed, what the path named is left as it was.
    void Discard();

    // True when the path is written in place (a device or pipe, or standard output).
    bool Direct() const { return m_temporary.empty(); }

private:
    bool OpenBeside(const std::string& target, std::string& error);

    std::string m_path;      // what the stream is to become
    std::string m_temporary; // the file being written beside it; empty when written directly
    std::FILE* m_file = nullptr;
    bool m_toStdout = false;
};

} // namespace tq::render
