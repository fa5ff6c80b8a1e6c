#pragma once
// The processor of the page-image printers: each page goes out as one DCRASTER image.
#include "processors/DocumentProcessInk1.h"

namespace tq::gfx {

class DocumentProcessInk2 : public DocumentProcessInk1 {
public:
    explicit DocumentProcessInk2(const JobParams& params);
    ~DocumentProcessInk2() override;

    void DocPrologue() override;
    void DocEpilogue() override;
    void DuplexCommand() override;
    // The page is kept in colour: its image is what the stream carries.
    bool SavePage(const PageImage& page, bool keep) override;
    int ProcessPageInternal(const PageImage& page, bool last, bool back) override;

    std::uint8_t Quality() const { return m_quality; }
    bool Grey() const { return m_grey; }

protected:
    void ParseClassOptions(const OptionMap& map) override;
    bool Replays(const StoredPage& stored) const override;

    std::uint8_t m_quality = 1;
    bool m_grey = false;
};

} // namespace tq::gfx
