/*
 * Builds the forms' font from an ordered list of families; Qt takes the first one it finds.
 */
#include "dialogs/FormFont.h"

#include <QStringList>

namespace tq::dialogs {

QFont FormFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("FreeSans")});
    font.setPointSize(8);
    return font;
}

} // namespace tq::dialogs
