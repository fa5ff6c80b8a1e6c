#include "OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::render {
namespace fs = std::filesystem;

namespace {

// As any new file, less the user's umask, but never writable by others whatever the umask.
constexpr mode_t kNewFileMode = 0644;
constexpr int kNameTries = 100;

std::string lastError()
{
    return std::strerror(errno);
}

} // namespace

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    m_path = path;
    if (path == "-") {
        m_file = stdout;
        m_toStdout = true;
        return true;
    }
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::directory) {
        error = "-o: " + path + " is a folder";
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe: written in place, as the printer or reader on it expects.
        m_file = std::fopen(path.c_str(), "wb");
        if (!m_file)
            error = "-o: cannot write " + path + " (" + lastError() + ")";
        return m_file != nullptr;
    }
    // A link to a file is never written through: the stream replaces the link itself, so a
    // link planted under the name cannot steer it onto another file.
    return OpenBeside(path, error);
}

bool OutputFile::OpenBeside(const std::string& target, std::string& error)
{
    const fs::path dest(target);
    const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
    std::random_device random;
    int fd = -1;
    for (int i = 0; fd < 0 && i < kNameTries; ++i) {
        // Appended piece by piece: a literal put before a string trips GCC 12's -Wrestrict.
        std::string name(1, '.');
        name += dest.filename().string();
        name += '.';
        name += std::to_string(random() % 1000000);
        name += ".part";
        m_temporary = (folder / name).string();
        fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = "-o: cannot write beside " + target + " (" + lastError() + ")";
        m_temporary.clear();
        return false;
    }
    // A replaced file of the user keeps its permissions (a link's target lends it none).
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && old.st_uid == ::geteuid())
        ::fchmod(fd, old.st_mode & 07777);
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
        error = "-o: cannot write " + target;
        return false;
    }
    m_path = target;
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    if (!m_file)
        return error = "-o: nothing was written", false;
    const bool closed = m_toStdout ? std::fflush(m_file) == 0 : std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!closed) {
        error = "writing " + m_path + " failed (" + lastError() + ")";
        Discard();
        return false;
    }
    if (m_temporary.empty())
        return true;
    if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = "cannot put the stream in place of " + m_path + " (" + lastError() + ")";
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::Discard()
{
    if (m_file) {
        if (m_toStdout)
            std::fflush(m_file);
        else
            std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

} // namespace tq::render
