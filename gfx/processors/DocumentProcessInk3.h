#pragma once
// The processor of the black-and-red printers: pages are split into a black and a red half
// when stored and printed in two colours.
#include "processors/DocumentProcessInk1.h"

namespace tq::gfx {

class DocumentProcessInk3 : public DocumentProcessInk1 {
public:
    explicit DocumentProcessInk3(const JobParams& params);
    ~DocumentProcessInk3() override;

    bool SavePage(const PageImage& page, bool keep) override;
    int ProcessPageInternal(const PageImage& page, bool last, bool back) override;

    bool DupRed() const { return m_dupRed; }

protected:
    void ParseClassOptions(const OptionMap& map) override;

    bool m_dupRed = false;
};

} // namespace tq::gfx
