#pragma once
// The option text: key=value items separated by colons; the first item of a key wins.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tq::gfx {

class OptionMap {
public:
    // An empty or absent text gives an empty map.
    static OptionMap Parse(const char* text);
    static OptionMap Parse(std::string_view text);

    bool Has(const std::string& key) const;
    std::size_t Size() const { return m_values.size(); }
    // The conversions give their neutral value (empty, 0, 0.0) for an absent key.
    std::string Text(const std::string& key) const;
    std::int64_t Integer(const std::string& key) const;
    bool Flag(const std::string& key) const;
    double Real(const std::string& key) const;
    std::vector<std::uint8_t> Bytes(const std::string& key) const;

    // The conversions on a value.
    static std::int64_t ToInteger(std::string_view value);
    static double ToReal(std::string_view value);
    static std::vector<std::uint8_t> ToBytes(std::string_view value);

private:
    std::map<std::string, std::string> m_values;
};

} // namespace tq::gfx
