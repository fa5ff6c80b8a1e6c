#pragma once
// TfrmInvoiceType_SetGruop: the paper parameters of the invoice types (sub group 64), set in
// one instruction: top of form, booklet height (measured by the printer on request), left
// space and copy mode. Its items, codes and value tables are the program's own.
#include "dialogs/GroupDialogParts.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TfrmWaiting;

namespace tq::dialogs {
class GroupRoads;
}

class TfrmInvoiceType_SetGruop : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWaitingCloseMs = 8000; // the measurement's waiting time

    // roads: nullptr for the program's own.
    explicit TfrmInvoiceType_SetGruop(QWidget* parent = nullptr, tq::dialogs::GroupRoads* roads = nullptr);
    ~TfrmInvoiceType_SetGruop() override;

    // The caller's arrangement for the chosen value index: 3 hides the booklet panel, 4 shows
    // it; the following panels close up 5 pixels apart. Other indexes change nothing.
    void ArrangeForValueIndex(int sel);

    // medt1's key filter: backspace, "." and the digits pass.
    static bool medt1KeyPress(QChar key);

    QWidget* pnl1 = nullptr;
    QWidget* pnlItem1 = nullptr;
    QWidget* pnlItem2 = nullptr;
    QWidget* pnlItem3 = nullptr;
    QWidget* pnlItem4 = nullptr;
    QLabel* lblName1 = nullptr;
    QLabel* lblName2 = nullptr;
    QLabel* lblName3 = nullptr;
    QLabel* lblName4 = nullptr;
    QListWidget* lst1 = nullptr; // top of form, n = -19 ... 70 in 1/60 inch
    QLineEdit* medt1 = nullptr;  // booklet height in mm
    QLabel* lbl1 = nullptr;
    QPushButton* btnDetect = nullptr;
    QListWidget* lst3 = nullptr; // left space, 0 ... 5 in 1/10 inch
    QListWidget* lst4 = nullptr; // copy mode: automatic, 1 ... 7 layers
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnRead = nullptr;

    TfrmWaiting* waitDlg1 = nullptr; // only while a measurement runs

public slots:
    void FormShow();
    void btnReadClick();
    void btnDetectClick();
    void btnSetClick();
    void btnCancelClick();
    // Refused while the printer works.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void LayoutLower();
    void FillLists();
    bool BookletShown() const;
    // The menu model's write roads for instruction text, with the controls locked meanwhile.
    bool Write(const QString& text);
    bool WriteAndRead(const QString& text, QByteArray& reply);

    tq::dialogs::GroupRoads& m_roads;
    tq::dialogs::NoteAndButtons m_parts;
    bool m_bBusy = false;
};
