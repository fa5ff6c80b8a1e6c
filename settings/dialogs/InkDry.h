#pragma once
// TInkDry: the ink drying time dialog. The printer waits 0 to 2 s, in steps of 0.5 s, for the
// ink to dry.
#include "link/InkInstructions.h"
#include "menu/SettingItem.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <memory>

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

class TInkDry : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPositions = tq::link::ink::kDryTimePositions;       // slider 0 to 4
    static constexpr int kUnitsPerStep = tq::link::ink::kDryTimeUnitsPerStep; // 0.5 s in 10 ms units
    static constexpr quint32 kReadReplyRoom = tq::link::ink::kDryTimeReplyRoom;

    // Works on item g_iItemIndex of g_iMenuPage. roads: nullptr for the program's own.
    explicit TInkDry(QWidget* parent = nullptr, tq::dialogs::InkSetRoads* roads = nullptr);
    ~TInkDry() override;

    // The set frame and its commit for slider position p.
    static QByteArray SetBytes(int iPosition);

    QSlider* trckbrTime = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblTitle = nullptr;
    QGroupBox* grpInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnReturn = nullptr;

    qint32 m_iPrinterItemValue = 0;
    std::unique_ptr<tq::link::TUSBPrinterPort> m_USBPort;

    bool GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue);
    bool GetCurrentItemValueFromPrinterI();

public slots:
    void FormShow();
    void btnSetClick();
    void btnReadClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    tq::dialogs::InkSetRoads& m_roads;
    tq::menu::TSettingItem m_item;
};
