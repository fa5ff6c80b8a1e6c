#pragma once
// The menu model of the shipped invoice model (TQ_FUZZ_MODEL_FILE), for the targets that decode
// printer replies against its pages. It is loaded once: the loader has its own fuzz target.
#include "menu/SchemeOptions2.h"
#include "profile/Profile.h"

namespace tq::fuzz {

inline tq::menu::TSchemeOptions2& ShippedModel()
{
    static tq::menu::TSchemeOptions2* model = [] {
        auto* m = new tq::menu::TSchemeOptions2;
        m->SetLanguageSuffix(QStringLiteral(".EN"));
        const auto ini = tq::profile::ProfileFile::load(TQ_FUZZ_MODEL_FILE);
        m->LoadDriverSettings(&ini);
        m->LoadSettings(&ini);
        return m;
    }();
    return *model;
}

} // namespace tq::fuzz
