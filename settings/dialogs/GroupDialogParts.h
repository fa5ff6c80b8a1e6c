#pragma once
// Parts the two group dialogs share: the note and button rows, list selection.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tq::dialogs {

// Item panel k (from 1) of a group dialog: pnlItem<k> with the label lblName<k> and, when
// asked for, the single-selection list lst<k> below it.
struct ItemPanel {
    QWidget* pnlItem = nullptr;
    QLabel* lblName = nullptr;
    QListWidget* lst = nullptr;
};
inline constexpr int kItemPanelWidth = 170;
inline constexpr int kItemPanelHeight = 143;
ItemPanel MakeItemPanel(QWidget* parent, int k, int left, int top, bool withList);

// The note group box grp1 (bold) with the word-wrapping label lblInfo, and the bottom panel
// pnlBottom with btnSet and btnCancel; placed by LayoutNoteAndButtons.
struct NoteAndButtons {
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;
};
NoteAndButtons MakeNoteAndButtons(QWidget* noteParent, QWidget* dialog);
// The note across the width from noteTop, the buttons centred in the bottom bottomHeight.
void LayoutNoteAndButtons(const NoteAndButtons& parts, int width, int noteTop, int noteHeight, int bottomTop,
                          int bottomHeight);

// While the printer works the window keeps processing messages: for the guard's lifetime the
// given controls are disabled and busy is true (the dialog then refuses to close), so no
// second exchange can start from the dialog.
class ExchangeGuard {
public:
    ExchangeGuard(bool& busy, std::initializer_list<QWidget*> controls);
    ~ExchangeGuard();
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

private:
    bool& m_busy;
    bool m_wasBusy;
    QList<QPointer<QWidget>> m_disabled;
};

// The row of the list's selected entry; -1 when nothing is selected.
int chosenRow(const QListWidget* list);

// Selects row (clearing the selection first); a row outside the list selects nothing.
void selectRow(QListWidget* list, int row);

} // namespace tq::dialogs
