#pragma once
// Golden printer streams: the case table, a case's tqink-render command line, the comparable
// form of a stream and where two streams first differ.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::golden {

struct GoldenCase {
    std::string name;
    std::vector<std::string> images;    // file names in the data folder
    std::vector<std::string> arguments; // tqink-render options
};

// The cases of the table file; false with error set when a line is malformed.
bool ReadCases(const std::filesystem::path& table, std::vector<GoldenCase>& cases, std::string& error);

// The full tqink-render command line of a case writing its stream to output.
std::vector<std::string> CaseCommand(const GoldenCase& c, const std::filesystem::path& dataFolder,
                                     const std::filesystem::path& output);

// The stream with every DCRASTER image's RasterObject.Data records joined and its zlib
// stream inflated; bytes outside the records stay as they are, so a head-pass stream is
// unchanged. A zlib stream that does not inflate leaves a marker line in its place.
std::string Comparable(const std::string& stream);

// Offset of the first byte where a and b differ (the shorter length when one is a prefix of
// the other), or npos when they are equal.
std::size_t FirstDifference(const std::string& a, const std::string& b);

// Stored golden streams are gzip files.
bool ReadGzip(const std::filesystem::path& path, std::string& bytes);
bool WriteGzip(const std::filesystem::path& path, const std::string& bytes);

std::string ReadFile(const std::filesystem::path& path);

} // namespace tq::golden
