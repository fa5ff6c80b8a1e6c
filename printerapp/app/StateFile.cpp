#include "StateFile.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::printerapp {
namespace {

// Closes the temporary file and removes it unless it was renamed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& beside)
        : m_path(beside + ".XXXXXX")
    {
        m_fd = ::mkstemp(m_path.data()); // 0600, a name nobody had
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed && m_fd >= 0)
            ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Made() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // True when the name still leads to the file mkstemp made (a single regular file, not a
    // link put in its place) and what was written there is on disk and not empty.
    bool WrittenWhole() const
    {
        struct stat made {};
        struct stat named {};
        return ::fstat(m_fd, &made) == 0 && ::lstat(m_path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
               made.st_dev == named.st_dev && made.st_ino == named.st_ino && made.st_nlink == 1 && made.st_size > 0 &&
               ::fsync(m_fd) == 0;
    }

    bool RenameTo(const std::string& target)
    {
        m_renamed = std::rename(m_path.c_str(), target.c_str()) == 0;
        return m_renamed;
    }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

} // namespace

bool saveStateFile(pappl_system_t* system, const std::string& stateFile)
{
    TemporaryFile temporary(stateFile);
    if (!temporary.Made()) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "No temporary file for the state beside '%s'.", stateFile.c_str());
        return false;
    }
    // The framework truncates and writes the file that is already there, keeping its mode.
    if (!papplSystemSaveState(system, temporary.Path().c_str()) || !temporary.WrittenWhole() ||
        !temporary.RenameTo(stateFile)) {
        papplLog(system, PAPPL_LOGLEVEL_ERROR, "The state was not saved to '%s'; the last one is kept.",
                 stateFile.c_str());
        return false;
    }
    return true;
}

} // namespace tq::printerapp
