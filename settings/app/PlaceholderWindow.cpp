/*
 * Builds a bare window from a caption and a list of text lines, and gathers such lines from the
 * program-wide values as they stand at the call.
 */
#include "app/PlaceholderWindow.h"

#include "ProgramValues.h"
#include "SchemeOptions2.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tq {

TPlaceholderWindow::TPlaceholderWindow(const QString& strObjectName, const QString& strCaption,
                                       const QStringList& lines)
{
    setObjectName(strObjectName);
    setWindowTitle(strCaption);
    auto* layout = new QVBoxLayout(this);
    for (const QString& line : lines)
        layout->addWidget(new QLabel(line, this));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    // Closing only hides the window, since delete-on-close is not set here; whoever created it
    // still has to delete it.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(close);
}

QStringList ProgramStateLines()
{
    QStringList lines{QStringLiteral("Printer: %1").arg(g_strPrinterName),
                      QStringLiteral("Menu page: %1, item %2").arg(g_iMenuPage).arg(g_iItemIndex),
                      QStringLiteral("Menu file: %1").arg(g_strMenuFile)};
    // A start without arguments loads no menu model, so this can be null.
    if (g_SchemeOptions)
        lines << QStringLiteral("Items on the page: %1").arg(g_SchemeOptions->GetItemLength(g_iMenuPage));
    return lines;
}

} // namespace tq
