#pragma once
// The command line of the settings program: printer name, mode, item index, and a fourth
// argument that is accepted and ignored. Every argument is optional and read by position.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tq {

struct TStartArguments {
    int nCount = 0;         // arguments after the program name
    QString strPrinterName; // argument 1, unchanged
    quint8 iMode = 100;     // argument 2, low 8 bits; 100 when missing
    qint32 iItemIndex = 0;  // argument 3
};

// Decimal text as the program converts its arguments: anything that is not a number is 0.
qint32 ArgumentToInt(const QString& strText);

// arguments without the program name.
TStartArguments ParseStartArguments(const QStringList& arguments);

} // namespace tq
