/*
 * Turns rows of a case table into renderer command lines and reduces the printer streams to a form
 * in which two can be compared. A row goes through ReadCases and CaseCommand; the stream made from
 * it is read with ReadFile, passed through Comparable and held against the bytes ReadGzip gives,
 * with FirstDifference locating a mismatch. WriteGzip stores streams already in comparable form,
 * so stored bytes are not passed through Comparable again. The functions share nothing but
 * constants.
 */
#include "GoldenStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tq::golden {
namespace {

namespace fs = std::filesystem;

// Fixed so that the time-stamp command does not depend on the clock.
const char* const kTimeStamp = "time_stamp=1000000000";
// 513 x 640 pixels at 600 dpi.
const char* const kSheet = "21.7x27.1mm";

std::string trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    // getline gives no piece after a closing separator, so "a|b|" yields two parts, not three; a
    // table row therefore needs at least one option to pass ReadCases.
    while (std::getline(in, part, separator))
        parts.push_back(trim(part));
    return parts;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

const char kRecord[] = "RasterObject.Data#";
const std::size_t kRecordLength = sizeof kRecord - 1;

// Parses one record at at; its data and the offset after it, or false when none starts there.
bool readRecord(const std::string& s, std::size_t at, std::string& data, std::size_t& next)
{
    // compare clips its range at the end of s, so a tail shorter than the prefix is merely
    // unequal; at itself must not lie past the end.
    if (s.compare(at, kRecordLength, kRecord) != 0)
        return false;
    std::size_t p = at + kRecordLength, length = 0, digits = 0;
    // Nine digits at most keep length below 1000000000; a tenth then fails the '=' check.
    while (p < s.size() && s[p] >= '0' && s[p] <= '9' && digits < 9)
        length = length * 10 + std::size_t(s[p++] - '0'), ++digits;
    // The data is measured by its count, so it may itself hold ';'. For "RasterObject.Data#3=abc;"
    // at offset 0, p is 19, the data starts at 20, ';' is at 23 and next becomes 24.
    if (digits == 0 || p >= s.size() || s[p] != '=' || p + 1 + length >= s.size() || s[p + 1 + length] != ';')
        return false;
    // Appended, not assigned: this is how Comparable joins an image that is split over several
    // records.
    data.append(s, p + 1, length);
    next = p + 2 + length;
    return true;
}

// The image's header lines, its rows inflated and what follows the zlib stream.
std::string inflateImage(const std::string& image)
{
    static const std::string begin = "ImageBegin\n";
    const auto start = image.find(begin);
    if (start == std::string::npos)
        return image;
    const std::size_t body = start + begin.size();
    std::string out = image.substr(0, body);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return out + "<inflate failed>\n";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(image.data() + body));
    z.avail_in = uInt(image.size() - body);
    unsigned char chunk[1 << 15];
    int status = Z_OK;
    // Input that runs out early makes the next inflate call return Z_BUF_ERROR, which ends the
    // loop as well.
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(reinterpret_cast<char*>(chunk), sizeof chunk - z.avail_out);
        if (status == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    // What inflate left unread marks the end of the zlib stream, so the image's closing text can
    // be copied as it stands.
    const std::size_t used = image.size() - body - z.avail_in;
    inflateEnd(&z);
    // The rows inflated so far stay in front of the marker; the rest of the image is dropped.
    if (status != Z_STREAM_END)
        return out + "<zlib stream broken>\n";
    return out + image.substr(body + used);
}

} // namespace

bool ReadCases(const fs::path& table, std::vector<GoldenCase>& cases, std::string& error)
{
    std::ifstream in(table);
    if (!in)
        return error = table.string() + ": cannot be read", false;
    std::string line;
    // Counts blank and comment lines too, so that the number in an error is the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        const auto fields = split(line, '|');
        if (fields.size() != 3 || fields[0].empty() || fields[1].empty())
            return error = table.string() + ":" + std::to_string(number) + ": want name | images | options", false;
        cases.push_back({fields[0], split(fields[1], ','), words(fields[2])});
    }
    return true;
}

std::vector<std::string> CaseCommand(const GoldenCase& c, const fs::path& dataFolder, const fs::path& output)
{
    std::vector<std::string> args = c.arguments;
    bool haveOptions = false, havePaper = false;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--options") {
            // "copies=2" becomes "time_stamp=1000000000:copies=2".
            args[i + 1] = std::string(kTimeStamp) + ":" + args[i + 1];
            haveOptions = true;
        }
        havePaper = havePaper || args[i] == "--paper";
    }
    if (!haveOptions)
        args.insert(args.end(), {"--options", kTimeStamp});
    if (!havePaper)
        args.insert(args.end(), {"--paper", kSheet});
    args.insert(args.end(), {"-o", output.string()});
    for (const auto& image : c.images)
        args.push_back((dataFolder / image).string());
    return args;
}

std::string Comparable(const std::string& stream)
{
    std::string out, image;
    std::size_t at = 0;
    while (at < stream.size()) {
        std::size_t next = 0;
        if (readRecord(stream, at, image, next)) {
            at = next;
            continue;
        }
        // The first byte outside a record closes the image, so records that directly follow one
        // another count as one image.
        if (!image.empty())
            out += inflateImage(image), image.clear();
        out += stream[at++];
    }
    // A stream that ends with a record has no later byte to trigger this.
    if (!image.empty())
        out += inflateImage(image);
    return out;
}

std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    // Comparing only the shorter length keeps mismatch from reading past the end of b.
    const std::size_t n = std::min(a.size(), b.size());
    const auto mismatch = std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin());
    const auto at = std::size_t(mismatch.first - a.begin());
    if (at < n)
        return at;
    return a.size() == b.size() ? std::string::npos : n;
}

bool ReadGzip(const fs::path& path, std::string& bytes)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes.clear();
    char chunk[1 << 16];
    int n = 0;
    while ((n = gzread(file, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, std::size_t(n));
    // gzread gives -1 on an error, so n is 0 only at a proper end; gzclose also reports a file
    // that stops in mid-stream. It comes first so that the handle is released either way.
    return gzclose(file) == Z_OK && n == 0;
}

bool WriteGzip(const fs::path& path, const std::string& bytes)
{
    gzFile file = gzopen(path.c_str(), "wb9");
    if (!file)
        return false;
    // gzwrite returns 0 for an error and for no bytes alike, so empty input skips it.
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
    // gzclose writes out what is still buffered, so its result counts as much as that of gzwrite.
    return gzclose(file) == Z_OK && written;
}

std::string ReadFile(const fs::path& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tq::golden
