/*
 * Turns the port option text into two parallel lists, display names and port files.
 * BuildLocalPortList empties both, then walks the tokens of SplitPortTokens in order, so the
 * option's order is the list order. Tokens are compared after unquoting, so a quoted _USB still
 * expands.
 */
#include "link/LocalPortList.h"

#include "link/UsbPrinterList.h"

namespace tq::link {

QStringList SplitPortTokens(const QString& strText)
{
    QStringList tokens;
    QString token;
    bool inToken = false;
    const auto finish = [&] {
        // An empty pair of quotes sets inToken but leaves no text, so it yields no token.
        if (inToken && !token.isEmpty())
            tokens.append(token);
        token.clear();
        inToken = false;
    };
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const QChar c = strText.at(i);
        // A quote opens a quoted part only at a token's start; inside a token, as in A"B, it is an
        // ordinary character.
        if (c == QLatin1Char('"') && !inToken) {
            // A quoted token: blanks and commas belong to it, "" stands for one quote.
            inToken = true;
            for (++i; i < strText.size(); ++i) {
                if (strText.at(i) != QLatin1Char('"'))
                    token.append(strText.at(i));
                else if (i + 1 < strText.size() && strText.at(i + 1) == QLatin1Char('"'))
                    token.append(strText.at(++i));
                else
                    break;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char(',')) {
            finish();
        } else {
            inToken = true;
            token.append(c);
        }
    }
    finish();
    return tokens;
}

int BuildLocalPortList(const QString& strPortOptions, QStringList* display, QStringList* files)
{
    if (!display || !files)
        return -1;
    display->clear();
    files->clear();
    for (const QString& token : SplitPortTokens(strPortOptions)) {
        if (token == QLatin1String(kUsbPortsToken)) {
            ListUSBPrinters(*display, *files, QString::fromLatin1(kUsbDisplaySeparator));
        } else if (!token.startsWith(QLatin1Char('_'))) {
            display->append(token);
            files->append(token);
        }
    }
    return static_cast<int>(files->size());
}

} // namespace tq::link
