#include "dialogs/GroupDialogParts.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <algorithm>

namespace tq::dialogs {

namespace {

// Value titles carry a tab before their millimetres, meant for list tab stops a few pixels
// apart; at the default stops the millimetres would be pushed out of the narrow list.
class NarrowTabDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    }
};

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 10; // each button's distance from the middle
constexpr int kListWidth = 154;
constexpr int kListHeight = 116;
constexpr int kInset = 8;
constexpr int kNameHeight = 20;

} // namespace

ItemPanel MakeItemPanel(QWidget* parent, int k, int left, int top, bool withList)
{
    ItemPanel parts;
    const QString n = QString::number(k);
    parts.pnlItem = new QWidget(parent);
    parts.pnlItem->setObjectName(QStringLiteral("pnlItem") + n);
    parts.pnlItem->setGeometry(left, top, kItemPanelWidth, kItemPanelHeight);
    parts.lblName = new QLabel(parts.pnlItem);
    parts.lblName->setObjectName(QStringLiteral("lblName") + n);
    parts.lblName->setTextFormat(Qt::PlainText);
    parts.lblName->setGeometry(kInset, 4, kListWidth, kNameHeight);
    if (withList) {
        parts.lst = new QListWidget(parts.pnlItem);
        parts.lst->setObjectName(QStringLiteral("lst") + n);
        parts.lst->setGeometry(kInset, kItemPanelHeight - kListHeight - 4, kListWidth, kListHeight);
        parts.lst->setSelectionMode(QAbstractItemView::SingleSelection);
        parts.lst->setItemDelegate(new NarrowTabDelegate(parts.lst));
    }
    return parts;
}

NoteAndButtons MakeNoteAndButtons(QWidget* noteParent, QWidget* dialog)
{
    NoteAndButtons parts;
    QFont bold; // only the weight is set: face and size stay the dialog's
    bold.setBold(true);
    parts.grp1 = new QGroupBox(noteParent);
    parts.grp1->setObjectName(QStringLiteral("grp1"));
    parts.grp1->setFont(bold);
    parts.lblInfo = new QLabel(parts.grp1);
    parts.lblInfo->setObjectName(QStringLiteral("lblInfo"));
    parts.lblInfo->setTextFormat(Qt::PlainText); // menu notes are shown as written
    parts.lblInfo->setWordWrap(true);
    parts.lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The note itself is plain; only the group's title is bold.
    QFont plain;
    plain.setBold(false);
    parts.lblInfo->setFont(plain);

    parts.pnlBottom = new QWidget(dialog);
    parts.pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    parts.btnSet = new QPushButton(parts.pnlBottom);
    parts.btnSet->setObjectName(QStringLiteral("btnSet"));
    parts.btnCancel = new QPushButton(parts.pnlBottom);
    parts.btnCancel->setObjectName(QStringLiteral("btnCancel"));
    return parts;
}

void LayoutNoteAndButtons(const NoteAndButtons& parts, int width, int noteTop, int noteHeight, int bottomTop,
                          int bottomHeight)
{
    parts.grp1->setGeometry(6, noteTop, width - 12, noteHeight);
    parts.lblInfo->setGeometry(10, 20, parts.grp1->width() - 20, parts.grp1->height() - 24);
    parts.pnlBottom->setGeometry(0, bottomTop, width, bottomHeight);
    const int top = (bottomHeight - kButtonHeight) / 2;
    // A dialog of one item is narrower than the two buttons' design width: they shrink to fit.
    const int button = std::min(kButtonWidth, (width - 2 * kButtonGap - 2 * kInset) / 2);
    parts.btnSet->setGeometry(width / 2 - kButtonGap - button, top, button, kButtonHeight);
    parts.btnCancel->setGeometry(width / 2 + kButtonGap, top, button, kButtonHeight);
}

ExchangeGuard::ExchangeGuard(bool& busy, std::initializer_list<QWidget*> controls)
    : m_busy(busy)
    , m_wasBusy(busy)
{
    m_busy = true;
    for (QWidget* control : controls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_disabled << control;
        }
    }
}

ExchangeGuard::~ExchangeGuard()
{
    for (const QPointer<QWidget>& control : m_disabled)
        if (control)
            control->setEnabled(true);
    m_busy = m_wasBusy;
}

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
