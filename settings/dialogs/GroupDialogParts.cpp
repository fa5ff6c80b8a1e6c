#include "dialogs/GroupLists.h"

#include <QListWidget>

namespace tq::dialogs {

int chosenRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

void selectRow(QListWidget* list, int row)
{
    list->clearSelection();
    list->setCurrentRow(row >= 0 && row < list->count() ? row : -1);
}

} // namespace tq::dialogs
