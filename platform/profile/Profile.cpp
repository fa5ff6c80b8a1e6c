/*
 * Edits INI text as a list of lines, so that lines an edit does not touch go back byte for byte.
 * Loading splits the raw bytes at line breaks in the file's encoding, then decodes and classifies
 * one line at a time, keeping both its UTF-8 text and its original bytes. Lookups walk that list,
 * and the typed readers and writers go through value() and writeString(). Edits stay in memory
 * until save(), which encodes the changed lines, parses the result again as a check and only then
 * replaces the file.
 */
#include "profile/Profile.h"

#include "system/System.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::profile {
namespace {

constexpr std::string_view kUtf16Bom = "\xFF\xFE";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

using sys::equalNoCase;

std::string_view trim(std::string_view s)
{
    const char* ws = " \t\r\v\f";
    std::size_t b = s.find_first_not_of(ws);
    // Blank text has no first character to keep; without this return npos would go to substr,
    // which throws.
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The range of cp picks the length, and each further byte carries six bits: 0x20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Cuts a UTF-8 text after `limit` UTF-16 code units, the unit Windows counts in.
std::string cutToUnits(std::string_view s, std::size_t limit)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A four-byte sequence is a surrogate pair in UTF-16 and counts as two. With a limit of
        // 2047 and 2046 units taken it would reach 2048, so it is left out whole.
        std::size_t u = len == 4 ? 2 : 1;
        if (units + u > limit)
            break;
        units += u;
        // The last sequence may be cut short in the input; the minimum keeps i from passing the
        // end.
        i += std::min(len, s.size() - i);
    }
    return std::string(s.substr(0, i));
}

// Takes off one pair of matching quotes before cutting, so the quotes do not count towards the
// limit. Blanks inside them stay. A lone quote character, or two that differ, is left as it
// stands.
std::string unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return cutToUnits(v, kMaxValueLength);
}

// Carries on past bad input: ok turns false, and what could be converted is still returned. When
// iconv does not support the pair of encodings, the result is empty and ok is false.
std::string iconvConvert(std::string_view in, const char* from, const char* to, bool& ok)
{
    ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ok = false;
        return {};
    }
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* inp = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outp = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        // iconv moves the pointers and counts on as it works, so after an error the loop resumes
        // where it stopped.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != std::size_t(-1))
            break;
        if (errno == E2BIG) {
            // Growing the string may move its buffer, so the write position is kept as an offset
            // and the pointer taken anew.
            std::size_t used = std::size_t(outp - out.data());
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // An invalid or truncated sequence: skip one byte and go on.
        ok = false;
        ++inp;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(std::size_t(outp - out.data()));
    return out;
}

// A name or value holds no line break: one from outside (a model name from the printer) would
// otherwise start lines of its own in the file, new keys or sections among them.
std::string singleLine(std::string_view text)
{
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return out;
}

std::tm localTm(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

} // namespace

// This test decides between UTF-8 and the ANSI code page, so it has to be strict: the byte E4
// followed by the letter r lacks its continuation byte, and the file is read as ANSI. Empty text
// and plain ASCII pass.
bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else
            return false;
        // Keeps the loop below inside the view when the text ends in the middle of a sequence.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects forms longer than needed, values past the Unicode range and surrogates. C0 80,
        // for instance, decodes to 0, which is too small for two bytes.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string utf16leToUtf8(std::string_view b)
{
    std::string out;
    out.reserve(b.size());
    std::size_t n = b.size() / 2; // an odd last byte is dropped
    auto unit = [&](std::size_t k) {
        // Low byte first. Without the casts a byte from 80 up could be sign-extended and spoil the
        // high half.
        return char16_t(static_cast<unsigned char>(b[2 * k]) | (static_cast<unsigned char>(b[2 * k + 1]) << 8));
    };
    for (std::size_t k = 0; k < n; ++k) {
        char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n && unit(k + 1) >= 0xDC00 && unit(k + 1) <= 0xDFFF) {
            // Each half of the pair gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            appendUtf8(out, cp);
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form, so U+FFFD stands in for it.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Expects valid UTF-8: the lead byte alone gives the length. A sequence cut off by the end becomes
// one U+FFFD.
std::string utf8ToUtf16le(std::string_view s)
{
    std::string out;
    out.reserve(s.size() * 2);
    auto put = [&](char16_t u) {
        out += char(u & 0xFF);
        out += char(u >> 8);
    };
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        if (i + len > s.size()) {
            put(0xFFFD);
            break;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp >= 0x10000) {
            // The reverse of the pair in utf16leToUtf8(): 0x1F600 less 0x10000 is 0xF600, whose
            // upper ten bits give D83D and lower ten DE00.
            cp -= 0x10000;
            put(char16_t(0xD800 + (cp >> 10)));
            put(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            put(char16_t(cp));
        }
        i += len;
    }
    return out;
}

// A UTF-16 mark decides first, then validity as UTF-8; the code page takes what is left. A UTF-8
// mark is removed before the test, and encoding does not tell that it was there.
std::optional<std::string> decodeText(std::string_view bytes, Encoding& encoding, int codePage)
{
    if (bytes.substr(0, 2) == kUtf16Bom) {
        encoding = Encoding::Utf16LE;
        return utf16leToUtf8(bytes.substr(2));
    }
    if (bytes.substr(0, 3) == kUtf8Bom)
        bytes.remove_prefix(3);
    if (isValidUtf8(bytes)) {
        encoding = Encoding::Utf8;
        return std::string(bytes);
    }
    encoding = Encoding::Ansi;
    bool ok = true;
    std::string text = iconvConvert(bytes, sys::iconvNameOfCodePage(codePage), "UTF-8", ok);
    return text;
}

std::string encodeText(std::string_view utf8, Encoding encoding, int codePage)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return std::string(kUtf16Bom) + utf8ToUtf16le(utf8);
    case Encoding::Ansi: {
        bool ok = true;
        // With this suffix iconv may put a near equivalent for a character the code page lacks.
        // encodeLine() leaves it out, because there such a text must be refused and not altered.
        std::string to = std::string(sys::iconvNameOfCodePage(codePage)) + "//TRANSLIT";
        return iconvConvert(utf8, "UTF-8", to.c_str(), ok);
    }
    case Encoding::Utf8:
        break;
    }
    return std::string(utf8);
}

// Sign and prefix are taken off by hand, since from_chars accepts no plus sign, no "0x" and, for
// an unsigned target, no minus. The whole text must be used up: "12 mm" gives no value, nor does
// "0x" alone.
std::optional<std::int64_t> parseInteger(std::string_view text)
{
    std::string_view t = trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    } else if (t.size() > 1 && t[0] == '$') {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty())
        return std::nullopt;
    std::uint64_t v = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    if (ec != std::errc() || p != t.data() + t.size())
        return std::nullopt;
    // Hexadecimal values are bit patterns: "0xFFFFFFFF" reads as -1 like a 32-bit integer.
    if (base == 16 && v <= 0xFFFFFFFFull)
        return negative ? -std::int64_t(std::int32_t(std::uint32_t(v))) : std::int64_t(std::int32_t(std::uint32_t(v)));
    // Bounds the magnitude before the sign is applied, so neither the conversion nor the negation
    // can overflow.
    if (v > std::uint64_t(INT64_MAX))
        return std::nullopt;
    return negative ? -std::int64_t(v) : std::int64_t(v);
}

// Local time, to the second; the first format in parseDateTime() reads this text back.
std::string formatDateTime(std::chrono::system_clock::time_point t)
{
    std::tm tm = localTm(std::chrono::system_clock::to_time_t(t));
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

// The first format that uses up the whole text decides. "03/04/2026" is March 4, since slashes
// without a leading year mean month first, while "03.04.2026" is April 3.
std::optional<std::chrono::system_clock::time_point> parseDateTime(std::string_view text)
{
    std::string s(trim(text));
    static const char* const kFormats[] = {
        "%Y/%m/%d %H:%M:%S", "%Y-%m-%d %H:%M:%S", "%Y/%m/%d %H:%M", "%Y-%m-%d %H:%M",    "%Y/%m/%d",
        "%Y-%m-%d",          "%m/%d/%Y %H:%M:%S", "%m/%d/%Y",       "%d.%m.%Y %H:%M:%S", "%d.%m.%Y",
    };
    for (const char* f : kFormats) {
        // A fresh struct for each format, as a failed strptime may leave some fields set.
        std::tm tm{};
        const char* end = strptime(s.c_str(), f, &tm);
        if (end && *end == '\0') {
            // Lets mktime work out whether daylight saving time applies; the 0 from the
            // initialisation would claim that it does not.
            tm.tm_isdst = -1;
            // mktime normalises its argument in place, so the comparison needs this copy.
            const std::tm asWritten = tm;
            std::time_t tt = std::mktime(&tm);
            // mktime moves a day that the month lacks ("2026/02/31") into the next month.
            if (tt == std::time_t(-1) || tm.tm_mday != asWritten.tm_mday || tm.tm_mon != asWritten.tm_mon)
                return std::nullopt;
            return std::chrono::system_clock::from_time_t(tt);
        }
    }
    return std::nullopt;
}

namespace {

// One line of a file as its bytes: the text in the file's encoding and the break after it
// ("" for a last line without one).
struct RawLine {
    std::string bytes;
    std::string eol;
};

// Finds the encoding, takes off the byte-order mark (prefix) and an odd last byte of UTF-16
// (suffix), and returns the body between them. Both are written back as they were.
std::string_view splitPrefix(std::string_view bytes, Encoding& encoding, std::string& prefix, std::string& suffix)
{
    std::string_view body = bytes;
    if (bytes.substr(0, 2) == kUtf16Bom) {
        encoding = Encoding::Utf16LE;
        prefix = kUtf16Bom;
        body.remove_prefix(2);
        // With the odd byte gone, splitLines() can read two bytes per unit without passing the
        // end.
        if (body.size() % 2 != 0) {
            suffix = body.substr(body.size() - 1);
            body.remove_suffix(1);
        }
        return body;
    }
    if (bytes.substr(0, 3) == kUtf8Bom) {
        prefix = kUtf8Bom;
        body.remove_prefix(3);
    }
    encoding = isValidUtf8(body) ? Encoding::Utf8 : Encoding::Ansi;
    return body;
}

// Splits at line feeds: byte 0A in UTF-8 and the ANSI code pages (whose trail bytes are never
// 0A or 0D), the unit 000A in UTF-16. A carriage return before it belongs to the break.
std::vector<RawLine> splitLines(std::string_view body, Encoding encoding)
{
    const std::size_t unit = encoding == Encoding::Utf16LE ? 2 : 1;
    // In UTF-16 both bytes of the unit must match: U+010A is stored as 0A 01 and does not end a
    // line.
    auto isUnit = [&](std::size_t at, char c) { return body[at] == c && (unit == 1 || body[at + 1] == '\0'); };
    std::vector<RawLine> lines;
    std::size_t start = 0;
    for (std::size_t at = 0; at + unit <= body.size(); at += unit) {
        if (!isUnit(at, '\n'))
            continue;
        std::size_t end = at;
        // The bound keeps the step back inside the current line. "a\r\nb" gives "a" with the break
        // "\r\n", then "b" with none.
        if (end >= start + unit && isUnit(end - unit, '\r'))
            end -= unit;
        lines.push_back({std::string(body.substr(start, end - start)), std::string(body.substr(end, at + unit - end))});
        start = at + unit;
    }
    // A body that ends in a break adds no empty line after it.
    if (start < body.size())
        lines.push_back({std::string(body.substr(start)), {}});
    return lines;
}

// For one line of a file whose encoding is already known. Bytes that do not decode are missing
// from the text only; an unchanged line is written from its raw bytes.
std::string decodeLine(std::string_view bytes, Encoding encoding, int codePage)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return utf16leToUtf8(bytes);
    case Encoding::Ansi: {
        bool ok = true;
        return iconvConvert(bytes, sys::iconvNameOfCodePage(codePage), "UTF-8", ok);
    }
    case Encoding::Utf8:
        break;
    }
    return std::string(bytes);
}

// The line's text in the file's encoding; nullopt when the code page cannot hold all of it.
std::optional<std::string> encodeLine(std::string_view utf8, Encoding encoding, int codePage)
{
    // encodeText() puts a byte-order mark before UTF-16 text. It is cut off here, as the file's
    // own mark is in m_prefix and must not recur on each line.
    if (encoding != Encoding::Ansi)
        return encodeText(utf8, encoding, codePage).substr(encoding == Encoding::Utf16LE ? kUtf16Bom.size() : 0);
    bool ok = true;
    std::string bytes = iconvConvert(utf8, "UTF-8", sys::iconvNameOfCodePage(codePage), ok);
    if (!ok)
        return std::nullopt;
    return bytes;
}

} // namespace

ProfileFile::Line ProfileFile::describeLine(std::string text)
{
    Line line;
    std::string_view t = trim(text);
    if (!t.empty() && t.front() == '[') {
        std::size_t close = t.find(']');
        line.kind = Line::Section;
        // Without a closing bracket the name runs to the end of the line, so "[Tray" opens the
        // section Tray.
        line.section = std::string(trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        // The first equals sign parts key from value: "a=b=c" is key a with value "b=c". A line
        // without one stays Other, kept in the file but not found by lookups.
        std::size_t eq = t.find('=');
        if (eq != std::string_view::npos) {
            line.kind = Line::Entry;
            line.key = std::string(trim(t.substr(0, eq)));
            line.value = std::string(trim(t.substr(eq + 1)));
        }
    }
    line.text = std::move(text);
    return line;
}

ProfileFile ProfileFile::parse(std::string_view bytes, int codePage)
{
    ProfileFile f;
    f.m_codePage = codePage ? codePage : sys::ansiCodePage(sys::systemDefaultLangId());
    std::string_view body = splitPrefix(bytes, f.m_encoding, f.m_prefix, f.m_suffix);
    std::vector<RawLine> raws = splitLines(body, f.m_encoding);
    bool anyBreak = false, crlfBreak = false;
    for (RawLine& r : raws) {
        anyBreak = anyBreak || !r.eol.empty();
        // A bare line feed takes one unit, so a longer break has a carriage return too.
        crlfBreak = crlfBreak || r.eol.size() > (f.m_encoding == Encoding::Utf16LE ? 2u : 1u);
        Line line = describeLine(decodeLine(r.bytes, f.m_encoding, f.m_codePage));
        line.raw = std::move(r.bytes);
        line.eol = std::move(r.eol);
        // A new Line counts as changed; clearing the flag makes encode() write the raw bytes.
        line.changed = false;
        f.m_lines.push_back(std::move(line));
    }
    // Added lines get CRLF when at least one break in the file has it or there are no breaks yet,
    // and a bare line feed otherwise.
    f.m_crlf = crlfBreak || !anyBreak;
    return f;
}

ProfileFile ProfileFile::load(const std::string& path, int codePage)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // The empty profile keeps the defaults, UTF-8 and CRLF, for a file that is then created.
        ProfileFile f;
        f.m_codePage = codePage ? codePage : sys::ansiCodePage(sys::systemDefaultLangId());
        return f;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), codePage);
}

// Gives the index of the header line, or -1, which findKey() accepts, so the two calls chain
// without a test between them. An index holds only until lines are inserted or erased.
std::ptrdiff_t ProfileFile::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section && equalNoCase(m_lines[i].section, section))
            return std::ptrdiff_t(i);
    return -1;
}

std::ptrdiff_t ProfileFile::findKey(std::ptrdiff_t sectionLine, std::string_view key) const
{
    if (sectionLine < 0)
        return -1;
    for (std::size_t i = std::size_t(sectionLine) + 1; i < m_lines.size(); ++i) {
        // Any header ends the search, so keys under a second section of the same name are not
        // found.
        if (m_lines[i].kind == Line::Section)
            break;
        if (m_lines[i].kind == Line::Entry && equalNoCase(m_lines[i].key, key))
            return std::ptrdiff_t(i);
    }
    return -1;
}

// Headers that differ only in case count as one, listed in the spelling that comes first.
std::vector<std::string> ProfileFile::sections() const
{
    std::vector<std::string> out;
    for (const Line& l : m_lines)
        if (l.kind == Line::Section &&
            std::none_of(out.begin(), out.end(), [&](const std::string& s) { return equalNoCase(s, l.section); }))
            out.push_back(l.section);
    return out;
}

// Lists the keys that value() can find: those of the first section of that name, without repeats.
std::vector<std::string> ProfileFile::keys(std::string_view section) const
{
    std::vector<std::string> out;
    std::ptrdiff_t s = findSection(section);
    if (s < 0)
        return out;
    for (std::size_t i = std::size_t(s) + 1; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (m_lines[i].kind == Line::Entry &&
            std::none_of(out.begin(), out.end(), [&](const std::string& k) { return equalNoCase(k, m_lines[i].key); }))
            out.push_back(m_lines[i].key);
    return out;
}

bool ProfileFile::hasSection(std::string_view section) const
{
    return findSection(section) >= 0;
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    std::ptrdiff_t k = findKey(findSection(section), key);
    if (k < 0)
        return std::nullopt;
    // The stored value keeps its quotes; they come off only here, on reading.
    return unquote(m_lines[std::size_t(k)].value);
}

// The default is for a missing key only: "key=" gives an empty string.
std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view def) const
{
    auto v = value(section, key);
    return v ? *v : cutToUnits(def, kMaxValueLength);
}

// Goes through value(), so a number in quotes is read as well.
std::optional<std::int64_t> ProfileFile::readIntegerOpt(std::string_view section, std::string_view key) const
{
    auto v = value(section, key);
    return v ? parseInteger(*v) : std::nullopt;
}

std::int64_t ProfileFile::readInteger(std::string_view section, std::string_view key, std::int64_t def) const
{
    return readIntegerOpt(section, key).value_or(def);
}

// Words are not integers, so "true" or "yes" gives def.
bool ProfileFile::readBool(std::string_view section, std::string_view key, bool def) const
{
    auto v = readIntegerOpt(section, key);
    return v ? *v != 0 : def;
}

std::optional<std::chrono::system_clock::time_point> ProfileFile::readDateTime(std::string_view section,
                                                                               std::string_view key) const
{
    auto v = value(section, key);
    return v ? parseDateTime(*v) : std::nullopt;
}

void ProfileFile::writeString(std::string_view sectionName, std::string_view keyName, std::string_view valueText)
{
    const std::string section = singleLine(sectionName);
    const std::string key = singleLine(keyName);
    const std::string value = singleLine(valueText);
    std::ptrdiff_t s = findSection(section);
    if (s < 0) {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!m_lines.empty() && !trim(m_lines.back().text).empty())
            m_lines.push_back(Line{});
        Line header;
        header.kind = Line::Section;
        header.section = std::string(section);
        header.text = "[" + header.section + "]";
        m_lines.push_back(header);
        s = std::ptrdiff_t(m_lines.size() - 1);
    }
    Line entry;
    entry.kind = Line::Entry;
    entry.key = std::string(key);
    entry.value = std::string(trim(value)); // as a reader of the saved file will see it
    entry.text = entry.key + "=" + value;
    std::ptrdiff_t k = findKey(s, key);
    if (k >= 0) {
        entry.key = m_lines[std::size_t(k)].key; // keep the spelling already in the file
        entry.text = entry.key + "=" + value;
        entry.eol = m_lines[std::size_t(k)].eol; // and the line break
        // The new Line has no raw bytes and counts as changed, so encode() writes its text.
        m_lines[std::size_t(k)] = entry;
        return;
    }
    // After the section's last entry, before any blank lines that end it.
    std::size_t at = std::size_t(s) + 1;
    // Comments count as content here. With the lines "[A]", "x=1", "" and "[B]", a new key of A
    // goes in at index 2, before the blank line.
    for (std::size_t i = at; i < m_lines.size() && m_lines[i].kind != Line::Section; ++i)
        if (!trim(m_lines[i].text).empty())
            at = i + 1;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), entry);
}

void ProfileFile::writeInteger(std::string_view section, std::string_view key, std::int64_t value)
{
    writeString(section, key, std::to_string(value));
}

void ProfileFile::writeBool(std::string_view section, std::string_view key, bool value)
{
    writeString(section, key, value ? "1" : "0");
}

// Fractions of a second are lost, and no time zone is written: the text is read back as local
// time.
void ProfileFile::writeDateTime(std::string_view section, std::string_view key,
                                std::chrono::system_clock::time_point value)
{
    writeString(section, key, formatDateTime(value));
}

// Only the first match goes, the one that readers see; a missing key or section changes nothing.
void ProfileFile::eraseKey(std::string_view section, std::string_view key)
{
    std::ptrdiff_t k = findKey(findSection(section), key);
    if (k >= 0)
        m_lines.erase(m_lines.begin() + k);
}

void ProfileFile::eraseSection(std::string_view section)
{
    std::ptrdiff_t s = findSection(section);
    if (s < 0)
        return;
    // The section reaches to the next header, so its comments and blank lines go with it.
    std::size_t e = std::size_t(s) + 1;
    while (e < m_lines.size() && m_lines[e].kind != Line::Section)
        ++e;
    m_lines.erase(m_lines.begin() + s, m_lines.begin() + std::ptrdiff_t(e));
}

std::optional<std::string> ProfileFile::encode() const
{
    const std::string eolText = m_crlf ? "\r\n" : "\n";
    // Breaks are in the file's encoding too: in UTF-16 "\r\n" is the four bytes 0D 00 0A 00.
    const std::string newEol = m_encoding == Encoding::Utf16LE ? utf8ToUtf16le(eolText) : eolText;
    std::string bytes = m_prefix;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (l.changed) {
            auto encoded = encodeLine(l.text, m_encoding, m_codePage);
            if (!encoded)
                return std::nullopt;
            bytes += *encoded;
        } else {
            bytes += l.raw;
        }
        // A line read without a break (the file's last) gets one when lines follow it now.
        const bool last = i + 1 == m_lines.size();
        // The line's own break comes first. A changed line without one gets newEol even at the
        // end, while an untouched last line stays without.
        bytes += !l.eol.empty() ? l.eol : (l.changed || !last) ? newEol : std::string();
    }
    return bytes + m_suffix;
}

std::string ProfileFile::serialize() const
{
    // A profile without lines or mark also gives an empty string, so save() calls encode() to tell
    // that from a failure.
    return encode().value_or(std::string());
}

// Kind, key and value follow from a line's text, so comparing the texts covers them. If the only
// accented letter of an ANSI file is overwritten with ASCII, the bytes would read as UTF-8, and
// this returns false.
bool ProfileFile::readsBackAs(std::string_view bytes) const
{
    const ProfileFile back = parse(bytes, m_codePage);
    if (back.m_encoding != m_encoding || back.m_lines.size() != m_lines.size())
        return false;
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (back.m_lines[i].text != m_lines[i].text)
            return false;
    return true;
}

bool ProfileFile::save(const std::string& path) const
{
    // A change that the file's encoding cannot hold, or that would make the file read as
    // another encoding, is refused: the caller learns that the value did not stick.
    const auto bytes = encode();
    if (!bytes || !readsBackAs(*bytes))
        return false;
    return writeFileAtomically(path, *bytes);
}

// Nothing touches path before the rename at the end, so a failure on the way leaves the old file
// in place.
bool writeFileAtomically(const std::string& path, std::string_view bytes)
{
    // The temporary file lies in the same directory because rename cannot cross file systems.
    // mkstemp puts the actual name into tmp.
    std::string tmp = path + ".XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0)
        return false;
    // An existing file of the user keeps its mode; anything else (a new file, or a link or
    // another user's file that the rename replaces) gets mkstemp's owner-only mode: these files
    // hold a user's printer state.
    struct stat st {};
    // lstat looks at a link itself and not at its target, so a link fails the regular-file test.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
        fchmod(fd, st.st_mode & 0777);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write may take fewer bytes than asked, and the loop sends the rest; zero counts as a
        // failure, so the loop cannot spin without progress.
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += std::size_t(n);
    }
    // The order matters: the data is flushed to disk before the rename, or a crash could leave
    // path naming a file whose content never arrived.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::string readProfileString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view def)
{
    return ProfileFile::load(path).readString(section, key, def);
}

std::int64_t readProfileInt(const std::string& path, std::string_view section, std::string_view key, std::int64_t def)
{
    return ProfileFile::load(path).readInteger(section, key, def);
}

// The whole file is loaded and saved for one value, so to set several, change one ProfileFile and
// save it once. A missing file is created.
bool writeProfileString(const std::string& path, std::string_view section, std::string_view key, std::string_view value)
{
    ProfileFile f = ProfileFile::load(path);
    f.writeString(section, key, value);
    return f.save(path);
}

} // namespace tq::profile
