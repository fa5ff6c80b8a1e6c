#include "common/PrivateFile.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::gfx {
namespace {

constexpr mode_t kPrivateMode = 0600;

unsigned ReadStream(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return unsigned(std::fread(buffer, size, count, static_cast<std::FILE*>(handle)));
}

unsigned WriteStream(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return unsigned(std::fwrite(buffer, size, count, static_cast<std::FILE*>(handle)));
}

int SeekStream(fi_handle handle, long offset, int origin)
{
    return std::fseek(static_cast<std::FILE*>(handle), offset, origin);
}

long TellStream(fi_handle handle)
{
    return std::ftell(static_cast<std::FILE*>(handle));
}

} // namespace

int OpenPrivateOutput(const std::string& path)
{
    // No O_TRUNC here: a file that turns out not to be ours must be left as it was.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (fd < 0)
        return -1;
    struct stat st {};
    // A second name (a hard link planted where links are not guarded) would make the user's
    // own file elsewhere the one emptied.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
    if (!ours || ::ftruncate(fd, 0) != 0 || ::fchmod(fd, kPrivateMode) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SaveImagePrivately(FREE_IMAGE_FORMAT format, FIBITMAP* image, const std::string& path, int flags)
{
    const int fd = OpenPrivateOutput(path);
    if (fd < 0)
        return false;
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        ::close(fd);
        return false;
    }
    FreeImageIO io{&ReadStream, &WriteStream, &SeekStream, &TellStream};
    const bool saved = FreeImage_SaveToHandle(format, image, &io, file, flags) != FALSE;
    return std::fclose(file) == 0 && saved;
}

} // namespace tq::gfx
