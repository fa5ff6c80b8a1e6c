#pragma once
// A menu of a test as the program's menu, with English texts.
#include "link/ProgramValues.h"
#include "menu/SchemeOptions2.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Writes the menu text to menu.ini in dir and reads it as the printer's menu, and with
// readGlobals its global settings too (else they keep their defaults); false when the file
// cannot be written.
inline bool LoadTestMenu(const QTemporaryDir& dir, const QByteArray& text, bool readGlobals = true)
{
    if (!dir.isValid())
        return false;
    const QString path = dir.filePath(QStringLiteral("menu.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return false;
    f.close();
    tq::g_SchemeOptions = std::make_unique<tq::menu::TSchemeOptions2>();
    tq::g_SchemeOptions->SetLanguageSuffix(QStringLiteral(".EN"));
    if (readGlobals)
        tq::g_SchemeOptions->LoadFromFile(path);
    tq::g_SchemeOptions->LoadPrinterMenu(path);
    return true;
}
