#pragma once
// Printer data values kept in one INI file per printer, section [PrinterData]. A value is its
// bytes as hexadecimal digit pairs without separators, so a text value (REG_SZ, UTF-16) reads
// as UTF-16 hex; a value of another type carries its type number and a colon in front:
//
//   [PrinterData]
//   TimeData=32003000310037002F00...
//   Counter=4:01000000
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq::spooler {

class PrinterDataStore {
public:
    explicit PrinterDataStore(std::string file)
        : m_file(std::move(file))
    {
    }

    // Results as the spooler's printer data calls give them (ERROR_SUCCESS, ERROR_MORE_DATA,
    // ERROR_FILE_NOT_FOUND).
    std::uint32_t get(std::string_view name, std::uint32_t* type, std::span<std::uint8_t> data,
                      std::uint32_t* needed) const;
    // ERROR_INVALID_PARAMETER for a name the file cannot hold (empty, "=", line breaks, blanks
    // at its ends) and for a value too long for one profile entry; ERROR_WRITE_FAULT when the
    // file cannot be written.
    std::uint32_t set(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) const;

    // Longest value, in bytes, that one entry holds.
    static std::size_t maxValueBytes();

private:
    std::string m_file;
};

std::string toHex(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text);

} // namespace tq::spooler
