#include "lang/ProgramLanguage.h"

QString LanguageCode(TProgramLanguage language)
{
    switch (language) {
    case plCN:
        return QStringLiteral("CN");
    case plCHT:
        return QStringLiteral("CHT");
    case plJP:
        return QStringLiteral("JP");
    case plEN:
        break;
    }
    return QStringLiteral("EN");
}

TProgramLanguage ProgramLanguageFromLangId(std::uint16_t langId)
{
    switch (langId) {
    case 0x0404: // Taiwan
    case 0x0C04: // Hong Kong
    case 0x1404: // Macao
        return plCHT;
    case 0x0411:
        return plJP;
    case 0x0804: // PRC
    case 0x1004: // Singapore
        return plCN;
    default:
        return plEN;
    }
}
