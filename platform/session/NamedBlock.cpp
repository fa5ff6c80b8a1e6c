#include "session/NamedBlock.h"

#include "debug/Debug.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::session {

namespace {

constexpr mode_t kBlockMode = 0600;

// An object of another user, or one that others may read, is never used: its contents
// could be read or planted by them.
bool isOurPrivateObject(int fd, off_t& size)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return false;
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return false;
    size = st.st_size;
    return true;
}

std::uint8_t* mapWhole(int fd, std::size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}

} // namespace

std::string sharedMemoryName(std::string_view blockName)
{
    std::string name = "/tq-" + std::to_string(geteuid()) + "-";
    for (char c : blockName) {
        if (c == '/')
            name += "%2F";
        else if (c == '%')
            name += "%25";
        else if (c == '\0')
            return {};
        else
            name += c;
    }
    // The object name without its leading "/" becomes a file name.
    if (name.size() - 1 > NAME_MAX)
        return {};
    return name;
}

std::unique_ptr<NamedBlock> NamedBlock::create(std::string_view blockName, std::size_t size)
{
    std::string objectName = sharedMemoryName(blockName);
    if (objectName.empty() || size == 0)
        return nullptr;
    int fd = shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, kBlockMode);
    if (fd < 0) {
        tq::debug::line("shm_open failed: " + objectName);
        return nullptr;
    }
    off_t existing = 0;
    bool usable = isOurPrivateObject(fd, existing);
    if (usable && existing < static_cast<off_t>(size))
        usable = ftruncate(fd, static_cast<off_t>(size)) == 0;
    std::size_t mapped = usable ? std::max<std::size_t>(size, static_cast<std::size_t>(existing)) : 0;
    std::uint8_t* data = usable ? mapWhole(fd, mapped) : nullptr;
    close(fd);
    if (!data) {
        tq::debug::line("shared memory block refused or not mapped: " + objectName);
        return nullptr;
    }
    return std::unique_ptr<NamedBlock>(new NamedBlock(objectName, data, mapped, true));
}

std::unique_ptr<NamedBlock> NamedBlock::open(std::string_view blockName)
{
    std::string objectName = sharedMemoryName(blockName);
    if (objectName.empty())
        return nullptr;
    int fd = shm_open(objectName.c_str(), O_RDWR | O_NOFOLLOW, 0);
    if (fd < 0)
        return nullptr;
    off_t size = 0;
    std::uint8_t* data = nullptr;
    if (isOurPrivateObject(fd, size) && size > 0)
        data = mapWhole(fd, static_cast<std::size_t>(size));
    close(fd);
    if (!data)
        return nullptr;
    return std::unique_ptr<NamedBlock>(new NamedBlock(objectName, data, static_cast<std::size_t>(size), false));
}

NamedBlock::NamedBlock(std::string objectName, std::uint8_t* data, std::size_t size, bool unlinkOnClose)
    : m_objectName(std::move(objectName))
    , m_data(data)
    , m_size(size)
    , m_unlinkOnClose(unlinkOnClose)
{
}

NamedBlock::~NamedBlock()
{
    munmap(m_data, m_size);
    // A Windows section lives until its last handle closes; the nearest POSIX match is that
    // the side which made the block takes its name away when it is done.
    if (m_unlinkOnClose)
        shm_unlink(m_objectName.c_str());
}

} // namespace tq::session
