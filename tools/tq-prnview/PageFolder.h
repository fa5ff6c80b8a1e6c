#pragma once
// Keeps the pages of a stream as numbered PNG files in one folder.
#include "PrintEngine.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tq::prnview {

class PageFolder final : public vprinter::PageSink {
public:
    explicit PageFolder(std::string dir)
        : m_dir(std::move(dir))
    {
    }

    // Creates the folder when it is missing and removes the pages an earlier run left there
    // (files named as PagePath names them; nothing else); false when it cannot.
    bool Prepare(std::string& error) const;
    bool addPage(const vprinter::PageImage& page) override;
    // Told on standard error.
    void refusePage(std::string_view why) override;

    std::uint32_t written() const { return m_written; }
    // Path of page number n (1 for the first).
    std::string PagePath(std::uint32_t n) const;

private:
    std::string m_dir;
    std::uint32_t m_written = 0;
};

} // namespace tq::prnview
