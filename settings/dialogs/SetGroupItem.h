#pragma once
// TFormSetGroupItem: the items of one sub group side by side, each as a list of its value
// titles. Marks the printer's current values and writes every chosen value in one combined
// instruction straight to the USB printer. One instance serves every opening.
#include "dialogs/GroupDialogParts.h"
#include "menu/SettingItem.h"

#include <QDialog>
#include <QString>
#include <array>
#include <stdexcept>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace tq::dialogs {
class GroupRoads;
}

// Raised by SetParameters for a sub group that has no menu page.
class ESubGroupOutOfIndex : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class TFormSetGroupItem : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPanels = 8;

    // roads: nullptr for the program's own.
    explicit TFormSetGroupItem(QWidget* parent = nullptr, tq::dialogs::GroupRoads* roads = nullptr);
    ~TFormSetGroupItem() override;

    // Before each modal showing: the caption (the title of the value just set) and the sub
    // group (1 ... 64). Throws ESubGroupOutOfIndex ("SubGroup out of index: %d") otherwise.
    void SetParameters(const QString& strCaption, int iSubGroup);

    quint8 m_pm = 0;  // menu page of the sub group: iSubGroup + 127
    int m_iItems = 0; // items of that page

    QWidget* pnl3 = nullptr;
    std::array<QWidget*, kPanels> pnlItem{};
    std::array<QLabel*, kPanels> lblName{};
    std::array<QListWidget*, kPanels> lst{};
    QWidget* pnl4 = nullptr;
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void FormShow();
    void btnSetClick();
    void btnCancelClick();
    // Refused while the printer works.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void LayoutLower();
    void MarkGroupValues();
    static void MarkListValue(QListWidget* list, const tq::menu::TSettingItem& item, qint32 value);
    QString BuildGroupPart(int b, int chosen) const;

    tq::dialogs::GroupRoads& m_roads;
    tq::dialogs::NoteAndButtons m_parts;
    bool m_bBusy = false;
};
