#pragma once
// Helpers of the virtual printer tests.
#include "state/HexText.h"
#include "state/PrinterMenu.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tq::vprinter::test {

inline std::vector<std::uint8_t> hex(const std::string& text)
{
    auto bytes = parseHexBytes(text);
    EXPECT_TRUE(bytes.has_value()) << text;
    return bytes.value_or(std::vector<std::uint8_t>{});
}

inline std::string dataPath(const std::string& name)
{
    const char* root = std::getenv("TQ_TEST_SOURCE_DIR");
    std::filesystem::path base =
        root ? std::filesystem::path(root) / "vprinter/tests/data" : std::filesystem::path("data");
    return (base / name).string();
}

inline PrinterMenu testMenu()
{
    auto menu = PrinterMenu::load(dataPath("menu.ini"));
    EXPECT_TRUE(menu.has_value());
    return menu.value_or(PrinterMenu{});
}

using tq::test::TempDir;

} // namespace tq::vprinter::test
