#include "device/Device.h"

#include "device/Connection.h"
#include "device/DevicePath.h"

#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace tq::device {

namespace {

using detail::Connection;

// Open devices by handle. An operation holds its connection while it runs, so closing or
// cancelling from another thread never pulls a device from under it.
class HandleTable {
public:
    Handle add(std::shared_ptr<Connection> connection)
    {
        std::lock_guard lock(m_mutex);
        m_next += kHandleStep;
        m_open.emplace(m_next, std::move(connection));
        return m_next;
    }

    std::shared_ptr<Connection> find(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(handle);
        return it == m_open.end() ? nullptr : it->second;
    }

    std::shared_ptr<Connection> remove(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_open.find(handle);
        if (it == m_open.end())
            return nullptr;
        auto connection = std::move(it->second);
        m_open.erase(it);
        return connection;
    }

private:
    // Handles look like the platform's: small multiples of four, never 0 or -1.
    static constexpr Handle kHandleStep = 4;
    std::mutex m_mutex;
    std::map<Handle, std::shared_ptr<Connection>> m_open;
    Handle m_next = 0x100;
};

HandleTable& handles()
{
    static HandleTable table;
    return table;
}

std::unique_ptr<Connection> openNode(const std::string& node)
{
    struct stat info {};
    if (node.empty() || ::stat(node.c_str(), &info) != 0)
        return nullptr;
    if (S_ISSOCK(info.st_mode))
        return detail::openSocket(node);
    if (S_ISCHR(info.st_mode))
        return detail::openUsblp(node);
    return nullptr;
}

std::shared_ptr<Connection> findOrFail(Handle handle)
{
    auto connection = handles().find(handle);
    if (!connection)
        setLastError(kErrorInvalidAccess);
    return connection;
}

} // namespace

Handle openDevice(std::string_view pathOrNode)
{
    std::shared_ptr<Connection> connection = openNode(nodeOfPath(pathOrNode));
    if (!connection) {
        setLastError(kErrorInvalidAccess);
        return kInvalidHandle;
    }
    setLastError(kErrorSuccess);
    return handles().add(std::move(connection));
}

bool closeDevice(Handle handle)
{
    auto connection = handles().remove(handle);
    if (!connection) {
        setLastError(kErrorInvalidAccess);
        return false;
    }
    // An operation still waiting on another thread ends now; the device closes when it does.
    connection->cancel();
    return true;
}

std::size_t readDevice(Handle handle, void* buffer, std::size_t count, int timeoutMs)
{
    auto connection = findOrFail(handle);
    return connection ? connection->read(buffer, count, timeoutMs) : 0;
}

std::size_t writeDevice(Handle handle, const void* bytes, std::size_t count, int timeoutMs)
{
    auto connection = findOrFail(handle);
    return connection ? connection->write(bytes, count, timeoutMs) : 0;
}

bool cancelIo(Handle handle)
{
    auto connection = findOrFail(handle);
    if (!connection)
        return false;
    connection->cancel();
    return true;
}

std::optional<std::uint8_t> statusByte(Handle handle, int timeoutMs)
{
    auto connection = findOrFail(handle);
    return connection ? connection->status(timeoutMs) : std::nullopt;
}

std::optional<std::string> deviceId(Handle handle, int timeoutMs)
{
    auto connection = findOrFail(handle);
    return connection ? connection->deviceId(timeoutMs) : std::nullopt;
}

namespace {

// Opens the device for one query, runs it and closes the device again.
template <typename Query> auto queryOnce(std::string_view pathOrNode, Query query) -> decltype(query(Handle{}))
{
    const Handle handle = openDevice(pathOrNode);
    if (handle == kInvalidHandle)
        return std::nullopt;
    auto value = query(handle);
    closeDevice(handle);
    return value;
}

} // namespace

std::optional<std::uint8_t> queryStatusByte(std::string_view pathOrNode)
{
    return queryOnce(pathOrNode, [](Handle handle) { return statusByte(handle); });
}

std::optional<std::string> queryDeviceId(std::string_view pathOrNode)
{
    return queryOnce(pathOrNode, [](Handle handle) { return deviceId(handle); });
}

} // namespace tq::device
