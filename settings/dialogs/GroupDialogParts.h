#pragma once
// Small list helpers the group dialogs share.
class QListWidget;

namespace tq::dialogs {

// The row of the list's selected entry; -1 when nothing is selected.
int chosenRow(const QListWidget* list);

// Selects row (clearing the selection first); a row outside the list selects nothing.
void selectRow(QListWidget* list, int row);

} // namespace tq::dialogs
