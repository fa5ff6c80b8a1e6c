#include "spooler/PrinterDataStore.h"

#include "files/PrivateFiles.h"
#include "profile/Profile.h"
#include "spooler/Spooler.h"
#include "system/HexDigit.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace tq::spooler {

namespace {

constexpr std::string_view kSection = "PrinterData";
// Room for a type prefix such as "4294967295:" within one profile value.
constexpr std::size_t kTypePrefixRoom = 11;

bool isStorableName(std::string_view name)
{
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name.front() == '[' || name.front() == ';')
        return false;
    return name.find_first_of("=\r\n", 0) == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace

std::string toHex(std::span<const std::uint8_t> bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (auto b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = sys::hexDigit(text[i]), lo = sys::hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::size_t PrinterDataStore::maxValueBytes()
{
    return (tq::profile::kMaxValueLength - kTypePrefixRoom) / 2;
}

std::uint32_t PrinterDataStore::get(std::string_view name, std::uint32_t* type, std::span<std::uint8_t> data,
                                    std::uint32_t* needed) const
{
    if (!isStorableName(name))
        return ERROR_FILE_NOT_FOUND;
    auto text = tq::profile::ProfileFile::load(m_file).value(kSection, name);
    if (!text)
        return ERROR_FILE_NOT_FOUND;
    std::string_view hex = *text;
    std::uint32_t valueType = REG_SZ;
    if (auto colon = hex.find(':'); colon != std::string_view::npos) {
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + colon, valueType);
        if (ec != std::errc() || end != hex.data() + colon)
            return ERROR_FILE_NOT_FOUND;
        hex.remove_prefix(colon + 1);
    }
    auto bytes = fromHex(hex);
    if (!bytes)
        return ERROR_FILE_NOT_FOUND; // a damaged entry reads as no value
    if (type)
        *type = valueType;
    if (needed)
        *needed = static_cast<std::uint32_t>(bytes->size());
    if (bytes->size() > data.size())
        return ERROR_MORE_DATA;
    std::copy(bytes->begin(), bytes->end(), data.begin());
    return ERROR_SUCCESS;
}

std::uint32_t PrinterDataStore::set(std::string_view name, std::uint32_t type, std::span<const std::uint8_t> data) const
{
    if (!isStorableName(name) || data.size() > maxValueBytes())
        return ERROR_INVALID_PARAMETER;
    std::string text = type == REG_SZ ? toHex(data) : std::to_string(type) + ":" + toHex(data);
    if (tq::files::preparePrivateFolder(std::filesystem::path(m_file).parent_path().string()) !=
        tq::files::FolderCheck::Ok)
        return ERROR_WRITE_FAULT;
    auto ini = tq::profile::ProfileFile::load(m_file);
    ini.writeString(kSection, name, text);
    return ini.save(m_file) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace tq::spooler
