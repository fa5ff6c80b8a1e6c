#pragma once
// Keeps the pages of a stream as numbered PNG files in one folder.
#include "PrintEngine.h"

#include <cstdint>
#include <string>

namespace tq::prnview {

class PageFolder final : public vprinter::PageSink {
public:
    explicit PageFolder(std::string dir) : dir_(std::move(dir)) {}

    // Creates the folder when it is missing and removes the pages an earlier run left there
    // (files named as PagePath names them; nothing else); false when it cannot.
    bool Prepare(std::string& error) const;
    bool addPage(const vprinter::PageImage& page) override;

    std::uint32_t written() const { return written_; }
    // Path of page number n (1 for the first).
    std::string PagePath(std::uint32_t n) const;

private:
    std::string dir_;
    std::uint32_t written_ = 0;
};

} // namespace tq::prnview
