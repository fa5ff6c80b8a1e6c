#include "files/PrivateFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tq::files {
namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::vector<std::string> parts(std::string_view relative)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= relative.size()) {
        std::size_t slash = relative.find('/', at);
        if (slash == std::string_view::npos)
            slash = relative.size();
        std::string_view part = relative.substr(at, slash - at);
        if (!part.empty() && part != ".")
            out.emplace_back(part);
        at = slash + 1;
    }
    return out;
}

// Ours to write: a regular file of the effective user with a single name.
bool ownRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Opens name in the folder dirFd: made 0600 when new, else checked before it is emptied.
int openInFolder(int dirFd, const char* name, OpenMode mode)
{
    const int access = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | (mode == OpenMode::Append ? O_APPEND : 0);
    int fd = ::openat(dirFd, name, access | O_CREAT | O_EXCL, kPrivateFileMode);
    if (fd >= 0) {
        // The umask may have taken bits the owner needs; nobody else gets any.
        ::fchmod(fd, kPrivateFileMode);
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    // O_NONBLOCK: a planted FIFO must not hold the program before it is refused.
    fd = ::openat(dirFd, name, access | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (!ownRegularFile(fd) || (mode == OpenMode::Truncate && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool staysInside(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/')
        return false;
    for (const std::string& part : parts(relative))
        if (part == "..")
            return false;
    return !parts(relative).empty();
}

FolderCheck checkPrivateFolder(const std::string& folder)
{
    struct stat st {};
    const std::string path = withoutTrailingSlashes(folder);
    if (::lstat(path.c_str(), &st) != 0)
        return FolderCheck::NotCreated;
    if (S_ISLNK(st.st_mode))
        return FolderCheck::IsLink;
    if (!S_ISDIR(st.st_mode))
        return FolderCheck::NotFolder;
    if (st.st_uid != ::geteuid())
        return FolderCheck::ForeignOwner;
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return FolderCheck::OpenToOthers;
    return FolderCheck::Ok;
}

FolderCheck preparePrivateFolder(const std::string& folder, OpenFolder open)
{
    const std::string path = withoutTrailingSlashes(folder);
    if (path.empty())
        return FolderCheck::NotCreated;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        const std::size_t slash = path.find_last_of('/');
        // Parents that exist are taken as they are (a link to the user's folder elsewhere is
        // fine there); mkdir then says whether the folder can be made in them.
        if (slash != std::string::npos && slash > 0 &&
            preparePrivateFolder(path.substr(0, slash), OpenFolder::Keep) == FolderCheck::NotCreated)
            return FolderCheck::NotCreated;
        if (::mkdir(path.c_str(), kPrivateFolderMode) == 0) {
            if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
                ::chmod(path.c_str(), kPrivateFolderMode);
        } else if (errno != EEXIST) {
            return FolderCheck::NotCreated;
        }
    }
    const FolderCheck check = checkPrivateFolder(path);
    if (open == OpenFolder::MakePrivate && (check == FolderCheck::Ok || check == FolderCheck::OpenToOthers)) {
        // Our own folder: whatever an earlier run or umask gave it, it is 0700 now.
        if (::lstat(path.c_str(), &st) == 0 && (st.st_mode & 077) != 0 &&
            ::chmod(path.c_str(), kPrivateFolderMode) != 0)
            return check;
        return FolderCheck::Ok;
    }
    if (check == FolderCheck::OpenToOthers && open == OpenFolder::Keep)
        return FolderCheck::Ok;
    return check;
}

const char* folderCheckText(FolderCheck check)
{
    switch (check) {
    case FolderCheck::Ok:
        return "usable";
    case FolderCheck::NotCreated:
        return "cannot be made";
    case FolderCheck::IsLink:
        return "is a link";
    case FolderCheck::NotFolder:
        return "is not a folder";
    case FolderCheck::ForeignOwner:
        return "belongs to another user";
    case FolderCheck::OpenToOthers:
        return "can be written by other users";
    }
    return "";
}

int openPrivateFile(const std::string& path, OpenMode mode)
{
    return openInFolder(AT_FDCWD, path.c_str(), mode);
}

int openPrivateFileBeneath(const std::string& folder, const std::string& relative)
{
    if (!staysInside(relative)) {
        errno = EACCES;
        return -1;
    }
    const std::vector<std::string> names = parts(relative);
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; dirFd >= 0 && i + 1 < names.size(); ++i) {
        const char* name = names[i].c_str();
        // O_NOFOLLOW: a folder on the way that is a link is not entered.
        const int next = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dirFd);
        dirFd = next;
    }
    if (dirFd < 0)
        return -1;
    const int fd = openInFolder(dirFd, names.back().c_str(), OpenMode::Truncate);
    const int saved = errno;
    ::close(dirFd);
    errno = saved;
    return fd;
}

} // namespace tq::files
