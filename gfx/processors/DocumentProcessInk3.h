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

    bool DupRed() const { return m_dupRed; }

protected:
    void ParseClassOptions(const OptionMap& map) override;
    // The two-colour passes: black half and red half.
    PassPageJob MakePassPageJob(bool last, bool back) const override;

    bool m_dupRed = false;
};

} // namespace tq::gfx
