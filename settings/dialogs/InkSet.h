#pragma once
// TfrmInkSet: the print-head alignment dialog. Prints the alignment pattern of one print
// quality, shows the value the printer holds for it on a slider from -10 to 10 and writes a
// new one.
#include "link/InkInstructions.h"
#include "menu/SettingItem.h"

#include <QDialog>
#include <QString>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
namespace tq::link {
class TUSBPrinterPort;
}
namespace tq::dialogs {
class InkSetRoads;
}

namespace tq {
// Print quality the alignment works on: 1 draft, 2 normal, 3 quality. Kept for the run.
extern int g_iAdjustQuality;
} // namespace tq

class TfrmInkSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kValueMin = tq::link::ink::kAlignmentMin;
    static constexpr int kValueMax = tq::link::ink::kAlignmentMax;
    static constexpr int kSliderOffset = -kValueMin; // slider position = value + 10
    static constexpr quint32 kReadReplyRoom = tq::link::ink::kAlignmentReplyRoom;

    // Works on item g_iItemIndex of g_iMenuPage. roads: nullptr for the program's own.
    explicit TfrmInkSet(QWidget* parent = nullptr, tq::dialogs::InkSetRoads* roads = nullptr);
    ~TfrmInkSet() override;

    // The quality byte for reading and printing: the item's name first, then the quality.
    static QString QualityByte(const QString& strItemName, int iQuality);
    // The quality text for setting, from the quality alone.
    static QString QualityText(int iQuality);
    // A value byte of the printer: 192 to 255 stand for -64 to -1.
    static qint32 ValueOfByte(quint8 byValue);

    QCheckBox* chkDraft = nullptr;
    QCheckBox* chkNormal = nullptr;
    QCheckBox* chkQuality = nullptr;
    QSlider* trckbrAdjust = nullptr;
    QLabel* lblAdjust = nullptr;
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lbl1 = nullptr;
    QPushButton* btnPrn = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnDefault = nullptr;

    qint32 m_iPrinterItemValue = 0;
    std::unique_ptr<tq::link::TUSBPrinterPort> m_USBPort;

    bool GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue);
    bool GetCurrentItemValueFromPrinterI();

public slots:
    void FormShow();
    void chkDraftClick();
    void chkNormalClick();
    void chkQualityClick();
    void btnPrnClick();
    void btnSetClick();
    void btnDefaultClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void QualityClick(QCheckBox* box, int iQuality);
    void ReadWithWaitingWindow();

    tq::dialogs::InkSetRoads& m_roads;
    tq::menu::TSettingItem m_item;
};
