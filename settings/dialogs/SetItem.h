#pragma once
// TfrmSetItem: the dialog for one item of the printer menu (item g_iItemIndex of page
// g_iMenuPage). Shows the item's values as a radio group, a list or, for an action item, a
// picture; reads and marks the printer's value and writes the chosen one. An item with a sub
// group then opens its group dialog. Ink maintenance items run their tasks and the guide for
// changing the head or the ink box here (InkGuide.cpp).
#include "menu/SettingItem.h"

#include <QDialog>
#include <QString>
#include <memory>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class TFormSetGroupItem;
class TfrmInvoiceType_SetGruop;
namespace tq::link {
class TUSBPrinterPort;
}
namespace tq::dialogs {
class SetItemRoads;
}

class TfrmSetItem : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 358;
    static constexpr int kDesignHeight = 235;
    static constexpr int kPictureHeight = 390; // dialog height in the picture presentation
    static constexpr int kMaxInstructionBytes = 66;
    static constexpr int kTaskWaitMs = 100;   // a working time is counted in these rounds
    static constexpr int kTimeDataChars = 50; // 100 bytes of TimeData are read

    enum ShowMode { smRadio = 0, smList = 1, smPicture = 2 };

    // roads: nullptr for the program's own.
    explicit TfrmSetItem(QWidget* parent = nullptr, tq::dialogs::SetItemRoads* roads = nullptr);
    ~TfrmSetItem() override;

    // Start mode 1 creates the group dialogs once and hands them over; without them a group
    // dialog is made for each opening.
    void SetGroupDialogs(TFormSetGroupItem* groupItem, TfrmInvoiceType_SetGruop* invoiceType);
    TFormSetGroupItem* GroupItemDialog() const { return m_FormSetGroupItem; }
    TfrmInvoiceType_SetGruop* InvoiceTypeDialog() const { return m_frmInvoiceType_SetGruop; }

    const tq::menu::TSettingItem& Item() const { return m_item; }
    // The chosen index of the radio group and of the list (-1: none).
    int rg1ItemIndex() const;
    int lst2ItemIndex() const;
    // The resource name of the picture tsb3 shows.
    const QString& PictureName() const { return m_strPictureName; }

    QFrame* pnlTop = nullptr;
    QFrame* pnlType1 = nullptr;
    QGroupBox* rg1 = nullptr;
    QButtonGroup* rg1Buttons = nullptr;
    QFrame* pnlType2 = nullptr;
    QLabel* lbl1 = nullptr;
    QListWidget* lst2 = nullptr;
    QFrame* pnlType3 = nullptr;
    QScrollArea* tsb3 = nullptr;
    QFrame* pnlInfo = nullptr;
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblWeb = nullptr;
    QFrame* pnlBottom = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnInkset = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnClean = nullptr;

    qint32 m_iValueIndex = tq::menu::kNoValue;
    int m_iShowMode = smList;
    int m_count = 0;
    QString m_Holecheck1541;
    QString m_Holecheck1082;
    QString m_HolecheckJD;
    QString m_Holecheck1000;
    std::unique_ptr<tq::link::TUSBPrinterPort> m_USBPort;
    bool m_bHasSetPrinter = false;
    qint32 m_iPrinterItemValue = 0;

public slots:
    void FormShow();
    void rg1Click();
    void lst2Click();
    void btnDefaultClick();
    void btnSetClick();
    void btnCancelClick();
    void btnInksetClick();
    void btnNextClick();
    void btnBackClick();
    void btnCleanClick();
    void lblWebClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    void done(int r) override;
    // The cancel button's way out; refused only while the dialog's own exchange runs, so the
    // dialog cannot vanish under it.
    void reject() override;

private:
    void FormCreate();
    void CreateControls();
    void LayoutItem();
    bool ReadItemValue();
    void ShowValue(qint32 value);
    void FormClose();
    // Queries the printer's port; an offline printer gets the PrinterNotFound box.
    bool PrinterOnline(QString& port);

    // Layout helpers.
    void ShowPresentation(QFrame* shown);
    void SetDialogHeight(int h);
    void GrowTypePanelTo(int minHeight);
    void ShowPicture(const QString& name);
    void ClearChoice();

    // The set instruction: value bytes appended to the item's set head, and the whole text.
    QString SetInstructionText(int sel, bool& ok) const;
    void RunSet(int sel, const QByteArray& bytes);
    void FollowUpAfterSet(int sel);

    // Ink tasks (InkGuide.cpp).
    bool PrinterChecks(bool closeWhenOffline);
    // False, after the WaitingForPrinterWork box, while the printer's status says it works.
    bool PrinterIdle(const QString& port);
    bool Send(const char* instructionText);
    void FailedDelivery();
    void WaitTenths(qint32 tenths);
    void RunWaited(qint32 tenths);
    // Sends a task, waits its working time and says it is done; false, after the failed
    // delivery, when the printer did not take it.
    bool RunTask(const char* instructionText, qint32 tenths, const QString& finish);
    void SendAndClose(const char* instructionText, int result);
    bool ReadCleanCounter(QString& timeData, int& counter);
    void StoreCleanCounter(const QString& datePart, int counter);
    void InkClean();
    void InkDeepClean();
    void InkBearingClean();
    void InkChangeHead(const QString& port);
    void InkChangeBox(const QString& port);
    void InkHoleCheck();
    bool SendGuideStart();
    void ShowGuideStep(int step);
    QString GuideVariant() const;
    // The nozzle-check file the item prints (empty when it was not written); nullptr for an
    // item without one.
    const QString* HoleCheckFileOfItem() const;

    tq::dialogs::SetItemRoads& m_roads;
    tq::menu::TSettingItem m_item;
    TFormSetGroupItem* m_FormSetGroupItem = nullptr;
    TfrmInvoiceType_SetGruop* m_frmInvoiceType_SetGruop = nullptr;
    QString m_strPictureName;
    bool m_bPrinterWork = false; // an exchange or a task's wait runs; the buttons are locked
};
