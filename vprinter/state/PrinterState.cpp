#include "state/PrinterState.h"

#include <files/PrivateFiles.h>

#include "state/HexText.h"

#include <profile/Profile.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>

namespace tq::vprinter {

namespace {

constexpr const char* kStateFile = "printer.ini";
constexpr const char* kMenuFile = "menu.dat";

constexpr const char* kPrinter = "Printer";
constexpr const char* kValues = "Values";
constexpr const char* kAlignment = "Alignment";
constexpr const char* kInk = "Ink";
constexpr const char* kCounter = "Counter";
constexpr const char* kMeasure = "Measure";
constexpr const char* kMaintenance = "Maintenance";

constexpr const char* kQualityKeys[] = {"Draft", "Normal", "Quality"};
// ChangeMode by its value.
constexpr const char* kChangeNames[] = {"None", "Head", "Box"};

std::string idKey(std::uint8_t id)
{
    char key[8];
    std::snprintf(key, sizeof key, "%.2X", id);
    return key;
}

template <typename T>
T clampedInteger(const profile::ProfileFile& ini, const char* section, const char* key, T def, std::int64_t max)
{
    std::int64_t v = ini.readInteger(section, key, def);
    return (v < 0 || v > max) ? def : T(v);
}

} // namespace

StateFolder::StateFolder(std::string folder)
    : m_folder(std::move(folder))
{
}

std::string StateFolder::stateFilePath() const
{
    return (std::filesystem::path(m_folder) / kStateFile).string();
}

std::string StateFolder::menuFilePath() const
{
    return (std::filesystem::path(m_folder) / kMenuFile).string();
}

bool StateFolder::ensure() const
{
    // The printer's values and menu are the user's alone: the folder is 0700 whatever the
    // umask, and a link or another user's folder in its place is not used.
    return files::preparePrivateFolder(m_folder) == files::FolderCheck::Ok;
}

PrinterState StateFolder::load() const
{
    PrinterState s;
    profile::ProfileFile ini = profile::ProfileFile::load(stateFilePath());
    s.model = ini.readString(kPrinter, "Model");
    s.serial = ini.readString(kPrinter, "Serial");
    for (const std::string& key : ini.keys(kValues)) {
        auto id = parseHexBytes(key);
        auto bytes = parseHexBytes(ini.readString(kValues, key));
        if (id && id->size() == 1 && bytes && !bytes->empty() && bytes->size() <= 3)
            s.values[id->front()] = *bytes;
    }
    for (int q = 0; q < 3; ++q)
        s.alignment[q] = clampedInteger<std::uint8_t>(ini, kAlignment, kQualityKeys[q], 0, 255);
    s.dryingTime = clampedInteger<std::uint16_t>(ini, kInk, "DryingTime", s.dryingTime, 0xFFFF);
    s.inkLevel = clampedInteger<std::uint8_t>(ini, kInk, "Level", s.inkLevel, 100);
    s.pageCount = clampedInteger<std::uint32_t>(ini, kCounter, "Pages", 0, 0xFFFFFFFF);
    s.jobCount = clampedInteger<std::uint32_t>(ini, kCounter, "Jobs", 0, 0xFFFFFFFF);
    s.measuredLength = clampedInteger<std::uint16_t>(ini, kMeasure, "PageLength", s.measuredLength, 0x7FFF);
    const std::string change = ini.readString(kMaintenance, "Change");
    for (std::size_t m = 0; m < std::size(kChangeNames); ++m)
        if (change == kChangeNames[m])
            s.change = ChangeMode(m);
    return s;
}

bool StateFolder::save(const PrinterState& s) const
{
    if (!ensure())
        return false;
    profile::ProfileFile ini;
    ini.writeString(kPrinter, "Model", s.model);
    ini.writeString(kPrinter, "Serial", s.serial);
    for (const auto& [id, bytes] : s.values)
        ini.writeString(kValues, idKey(id), formatHexBytes(bytes));
    for (int q = 0; q < 3; ++q)
        ini.writeInteger(kAlignment, kQualityKeys[q], s.alignment[q]);
    ini.writeInteger(kInk, "DryingTime", s.dryingTime);
    ini.writeInteger(kInk, "Level", s.inkLevel);
    ini.writeInteger(kCounter, "Pages", s.pageCount);
    ini.writeInteger(kCounter, "Jobs", s.jobCount);
    ini.writeInteger(kMeasure, "PageLength", s.measuredLength);
    ini.writeString(kMaintenance, "Change", kChangeNames[std::size_t(s.change)]);
    return ini.save(stateFilePath());
}

bool StateFolder::saveMenu(const std::string& bytes) const
{
    return ensure() && profile::writeFileAtomically(menuFilePath(), bytes);
}

} // namespace tq::vprinter
