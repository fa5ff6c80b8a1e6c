/*
 * Creates a menu model for the program's language; suffix and NO text are read during the call, so
 * set the language first.
 */
#include "app/LanguageSchemeOptions.h"

#include "lang/GlobalString.h"
#include "lang/LanguageTable.h"
#include "menu/SchemeOptions2.h"

namespace tq {

std::unique_ptr<menu::TSchemeOptions2> NewSchemeOptions()
{
    auto options = std::make_unique<menu::TSchemeOptions2>();
    options->SetLanguageSuffix(LanguageSuffix(QStringLiteral(".")));
    options->SetNoText(g_GlobalString.NO);
    return options;
}

} // namespace tq
