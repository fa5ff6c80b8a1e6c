/*
 * Shows a language's text table as a read-only grid, one row per field, with the field name beside
 * its text. The list of fields drives both the row count and the filling.
 */
#include "app/LanguageTableWindow.h"

#include "lang/ProgramLanguage.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TLanguageTableWindow::TLanguageTableWindow(const TGlobalString& table, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(table.MainCaption + QStringLiteral(" (") + LanguageCode(table.Language) + QStringLiteral(")"));
    const auto fields = GlobalStringFields();
    m_grid = new QTableWidget(int(fields.size()), 2, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Text")});
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    int row = 0;
    for (const TGlobalStringField& field : fields) {
        m_grid->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(field.name)));
        // The field holds a pointer to member, which picks the matching text out of the table
        // passed in.
        m_grid->setItem(row, 1, new QTableWidgetItem(table.*field.member));
        ++row;
    }
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Wrapped text makes row heights depend on column widths, so this follows the column setup.
    m_grid->resizeRowsToContents();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    resize(900, 600);
}
