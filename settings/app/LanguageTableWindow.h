#pragma once
// A plain window that lists the program's text table, field by field. It stands in for the
// main window until the program has one.
#include "lang/GlobalString.h"

#include <QWidget>

class QTableWidget;

class TLanguageTableWindow : public QWidget {
public:
    explicit TLanguageTableWindow(const TGlobalString& table, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }

private:
    QTableWidget* m_grid = nullptr;
};
