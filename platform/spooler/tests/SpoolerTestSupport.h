/*
 * Gives each test its own spool folder and a freshly reset fake library. SetUp points the
 * environment at both, so a derived fixture calls it first and then adds printers and files.
 */
#pragma once
// A temporary spool folder with its environment, and the fake USB port library wired in.
#include "fake/FakeTqprw.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace tq::spooler::test {

class SpoolFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TQ_SPOOL_DIR", m_dir.c_str(), 1);
        setenv("TQ_TQPRW_LIBRARY", TQ_FAKE_TQPRW, 1);
        unsetenv("TQ_SPOOLER");
        fake_tqprw_reset();
    }

    void writePrinters(const std::string& ini) { writeFile("printers.ini", ini); }

    void writeFile(const std::string& relative, const std::string& bytes)
    {
        // Paths count from the spool folder; missing parent folders are made, and an existing file
        // is replaced.
        auto path = m_dir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    static std::vector<unsigned char> written()
    {
        // Room for 1 MiB, cut afterwards to the number of bytes the library reports.
        std::vector<unsigned char> bytes(1 << 20);
        bytes.resize(static_cast<std::size_t>(fake_tqprw_written(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    const tq::test::TempDir m_tmp;
    // Declared after m_tmp because members are initialised in order and this one reads its path.
    const std::filesystem::path m_dir = m_tmp.path();
};

} // namespace tq::spooler::test
