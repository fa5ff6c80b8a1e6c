/*
 * Splits option text once into a map of strings and converts a value to a number, flag or bytes
 * each time it is asked for. The keyed getters fetch the value through Text, which gives an empty
 * string for an absent key, and the static converters turn that into their neutral result.
 * Malformed input yields a value, not an error.
 */
#include "processors/OptionMap.h"

#include "system/HexDigit.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace tq::gfx {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A character that is no hexadecimal digit reads as 0, as the option texts always have.
int nibble(char c)
{
    return std::max(0, sys::hexDigit(c));
}

} // namespace

OptionMap OptionMap::Parse(const char* text)
{
    return text ? Parse(std::string_view(text, std::strlen(text))) : OptionMap{};
}

OptionMap OptionMap::Parse(std::string_view text)
{
    OptionMap map;
    std::size_t pos = 0;
    // The last item sets pos to size + 1, which ends the loop; in "a=1:" the empty item after the
    // colon is visited and skipped.
    while (pos <= text.size() && !text.empty()) {
        std::size_t end = text.find(':', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = text.substr(pos, end - pos);
        // An item without "=" is a key with an empty value; it never reaches into the next item.
        const std::size_t eq = item.find('=');
        const std::string_view key = item.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1);
        if (!item.empty())
            map.m_values.emplace(std::string(key), std::string(value));
        pos = end + 1;
    }
    return map;
}

bool OptionMap::Has(const std::string& key) const
{
    return m_values.count(key) != 0;
}

std::string OptionMap::Text(const std::string& key) const
{
    const auto it = m_values.find(key);
    return it == m_values.end() ? std::string{} : it->second;
}

std::int64_t OptionMap::Integer(const std::string& key) const
{
    return ToInteger(Text(key));
}
bool OptionMap::Flag(const std::string& key) const
{
    return Integer(key) != 0;
}
double OptionMap::Real(const std::string& key) const
{
    return ToReal(Text(key));
}
std::vector<std::uint8_t> OptionMap::Bytes(const std::string& key) const
{
    return ToBytes(Text(key));
}

std::int64_t OptionMap::ToInteger(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    std::int64_t result = 0;
    // The limit is tested before each multiplication, so result * 10 + 9 cannot overflow; once it
    // is reached, further digits are skipped.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 10;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (result < kLimit)
            result = result * 10 + (value[i] - '0');
    return negative ? -result : result;
}

double OptionMap::ToReal(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    // The sign is taken by hand because from_chars accepts no leading plus.
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    double result = 0.0;
    // from_chars ignores the locale, so a host's decimal comma cannot change the reading.
    const auto [ptr, ec] = std::from_chars(value.data() + i, value.data() + value.size(), result);
    (void)ptr;
    // Text without a number, or a number out of range, reads as 0.0, while 1.5x reads as 1.5.
    if (ec != std::errc{})
        result = 0.0;
    return negative ? -result : result;
}

std::vector<std::uint8_t> OptionMap::ToBytes(std::string_view value)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size() / 2);
    // Two characters make one byte, so 1F2 gives the single byte 0x1F: the odd last digit is
    // dropped.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2)
        bytes.push_back(std::uint8_t(nibble(value[i]) << 4 | nibble(value[i + 1])));
    return bytes;
}

} // namespace tq::gfx
