#pragma once
// Named blocks of shared memory: POSIX shared memory objects, readable and writable by the
// owning user only (mode 0600). A block's name may come from outside the program (a printer
// data value name), so it is turned into a safe object name before use.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tq::session {

// The shared memory object name of a block name: "/tq-<uid>-" followed by the block name with
// "/" written as "%2F" and "%" as "%25", so that no outside text adds a "/" to the object
// name. Empty when the result would be longer than the system allows.
std::string sharedMemoryName(std::string_view blockName);

class NamedBlock {
public:
    // Creates the block, or opens the user's existing one, with at least `size` bytes and maps
    // all of it. The creator removes the name again when it closes the block.
    static std::unique_ptr<NamedBlock> create(std::string_view blockName, std::size_t size);
    // Opens an existing block of the user and maps the whole of it; nullptr when there is none.
    static std::unique_ptr<NamedBlock> open(std::string_view blockName);

    ~NamedBlock();
    NamedBlock(const NamedBlock&) = delete;
    NamedBlock& operator=(const NamedBlock&) = delete;

    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    NamedBlock(std::string objectName, std::uint8_t* data, std::size_t size, bool unlinkOnClose);

    std::string m_objectName;
    std::uint8_t* m_data;
    std::size_t m_size;
    bool m_unlinkOnClose;
};

} // namespace tq::session
