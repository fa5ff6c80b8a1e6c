#pragma once
// A plain window that stands for a form not built yet: a caption, some lines about what the
// program is working on, and a Close button.
#include <QStringList>
#include <QWidget>

namespace tq {

class TPlaceholderWindow : public QWidget {
public:
    TPlaceholderWindow(const QString& strObjectName, const QString& strCaption, const QStringList& lines);
};

// Lines that say which printer, page and menu the program works on.
QStringList ProgramStateLines();

} // namespace tq
