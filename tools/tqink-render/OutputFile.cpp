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

constexpr mode_t kNewFileMode = 0666;  // as any new file, less the user's umask
constexpr int kNameTries = 100;

std::string lastError() { return std::strerror(errno); }

} // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
    path_ = path;
    if (path == "-") {
        file_ = stdout;
        toStdout_ = true;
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
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) error = "-o: cannot write " + path + " (" + lastError() + ")";
        return file_ != nullptr;
    }
    // A link to a file is followed, so that the link stays and the file it names is replaced.
    const fs::path target = fs::is_symlink(fs::symlink_status(path, ec)) && fs::exists(status)
                                ? fs::canonical(path, ec)
                                : fs::path(path);
    return OpenBeside(ec ? path : target.string(), error);
}

bool OutputFile::OpenBeside(const std::string& target, std::string& error) {
    const fs::path dest(target);
    const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
    std::random_device random;
    int fd = -1;
    for (int i = 0; fd < 0 && i < kNameTries; ++i) {
        temporary_ = (folder / ("." + dest.filename().string() + "." + std::to_string(random() % 1000000) + ".part"))
                         .string();
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = "-o: cannot write beside " + target + " (" + lastError() + ")";
        temporary_.clear();
        return false;
    }
    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        error = "-o: cannot write " + target;
        return false;
    }
    path_ = target;
    return true;
}

bool OutputFile::Commit(std::string& error) {
    if (!file_) return error = "-o: nothing was written", false;
    const bool closed = toStdout_ ? std::fflush(file_) == 0 : std::fclose(file_) == 0;
    file_ = nullptr;
    if (!closed) {
        error = "writing " + path_ + " failed (" + lastError() + ")";
        Discard();
        return false;
    }
    if (temporary_.empty()) return true;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = "cannot put the stream in place of " + path_ + " (" + lastError() + ")";
        Discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void OutputFile::Discard() {
    if (file_) {
        if (toStdout_) std::fflush(file_);
        else std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

} // namespace tq::render
