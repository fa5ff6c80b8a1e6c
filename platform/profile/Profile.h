#pragma once
// Private-profile (INI) files with the Windows rules: section and key names match without
// regard to case, the first section and the first key of a name win, blanks around "=" and at
// the ends of a value are dropped, a value in matching quotes loses them, and values are cut at
// 2047 characters. Files are UTF-16LE with a byte-order mark, else UTF-8 when valid, else the
// ANSI code page of the system language. Texts in this API are UTF-8.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::profile {

enum class Encoding { Utf8, Utf16LE, Ansi };

constexpr std::size_t kMaxValueLength = 2047;

class ProfileFile {
public:
    ProfileFile() = default;

    // A missing or unreadable file reads as empty. codePage 0 means the system language's.
    static ProfileFile load(const std::string& path, int codePage = 0);
    static ProfileFile parse(std::string_view bytes, int codePage = 0);

    Encoding encoding() const { return m_encoding; }
    int codePage() const { return m_codePage; }

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    bool hasSection(std::string_view section) const;

    // The value as written, after the private-profile rules; nullopt when the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    std::string readString(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // Decimal, or hexadecimal after "0x", "0X" or "$"; no valid integer counts as missing.
    std::optional<std::int64_t> readIntegerOpt(std::string_view section, std::string_view key) const;
    std::int64_t readInteger(std::string_view section, std::string_view key, std::int64_t def) const;
    // An integer; 0 is false, anything else true.
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    // The user's short date and time format; unreadable counts as missing.
    std::optional<std::chrono::system_clock::time_point> readDateTime(std::string_view section,
                                                                      std::string_view key) const;

    // Changes in memory; save() writes them. Setting a key keeps its place in the file; a line
    // break in a name or value is written as a blank.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, std::int64_t value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    void writeDateTime(std::string_view section, std::string_view key, std::chrono::system_clock::time_point value);
    void eraseKey(std::string_view section, std::string_view key);
    void eraseSection(std::string_view section);

    // Serialises in the file's own encoding (a new file is UTF-8): lines that were not changed
    // keep their bytes and line breaks, byte-order mark included. Empty when a changed line
    // cannot be written in the file's code page.
    std::string serialize() const;
    // Writes to a temporary file beside path and renames it over path. False, and the file
    // untouched, when the written bytes would not read back as this file: a text the code page
    // cannot hold, or a change that makes the file read as another encoding.
    bool save(const std::string& path) const;

private:
    struct Line {
        std::string text;    // the line as UTF-8
        std::string section; // for section headers
        std::string key;     // for entries
        std::string value;   // for entries, as stored (after trimming, before unquoting)
        enum Kind { Other, Section, Entry } kind = Other;
        std::string raw;     // the line's bytes as read, written back while it is unchanged
        std::string eol;     // the line break as read; "" for a last line without one
        bool changed = true; // new or rewritten: encoded from text on writing
    };

    static Line describeLine(std::string text);
    std::ptrdiff_t findSection(std::string_view section) const;
    std::ptrdiff_t findKey(std::ptrdiff_t sectionLine, std::string_view key) const;
    std::optional<std::string> encode() const;
    bool readsBackAs(std::string_view bytes) const;

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    int m_codePage = 1252;
    bool m_crlf = true;
    std::string m_prefix; // a byte-order mark, kept on writing
    std::string m_suffix; // an odd last byte after UTF-16 text, kept on writing
};

// Integer syntax of the private-profile readers.
std::optional<std::int64_t> parseInteger(std::string_view text);

// Formats and parses the user's short date and time.
std::string formatDateTime(std::chrono::system_clock::time_point t);
std::optional<std::chrono::system_clock::time_point> parseDateTime(std::string_view text);

// Whole-file conveniences in the manner of the Windows calls: each reads the file anew,
// and each write replaces the file atomically.
std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view def = {});
std::int64_t readProfileInt(const std::string& path, std::string_view section, std::string_view key, std::int64_t def);
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

// Writes bytes to a temporary file beside path and renames it over path, so a crash never
// leaves half a file. An existing file's mode is kept; a new file is owner-only.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// Encoding helpers shared by the profile and text-file readers.
std::optional<std::string> decodeText(std::string_view bytes, Encoding& encoding, int codePage);
std::string encodeText(std::string_view utf8, Encoding encoding, int codePage);
bool isValidUtf8(std::string_view bytes);
std::string utf16leToUtf8(std::string_view bytes);
std::string utf8ToUtf16le(std::string_view utf8);

} // namespace tq::profile
