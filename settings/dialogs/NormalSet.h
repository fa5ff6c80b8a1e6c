#pragma once
// TNormalSet: the direct parameter dialog. Sends one menu item's instruction exactly as the
// menu gives it and shows the bytes the printer answers.
#include "menu/SettingItem.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
namespace tq::link {
class TUSBPrinterPort;
}

namespace tq::dialogs {
class NormalSetRoads;
}

class TNormalSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kReplyRoom = 1024;

    // roads: nullptr for the program's own.
    explicit TNormalSet(QWidget* parent = nullptr, tq::dialogs::NormalSetRoads* roads = nullptr);
    ~TNormalSet() override;

    // "1B 1D 1E " for the reply bytes from start to start + count - 1; positions past the
    // received bytes show 00, positions outside the reply buffer are left out.
    static QString ReplyBytesText(const QByteArray& reply, int nReceived, int start, int count);

    QLabel* lblReturnInfo = nullptr;
    QLabel* lblReturn = nullptr;
    QGroupBox* grpInfo = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnCancel = nullptr;

    std::unique_ptr<tq::link::TUSBPrinterPort> m_USBPort;
    bool m_bHasSetPrinter = false;
    QString m_iPrinterItemValue;

public slots:
    void btnSetClick();

private:
    bool ReadBack(int iUSBPrinter, const QString& strInstruction);

    tq::dialogs::NormalSetRoads& m_roads;
    tq::menu::TSettingItem m_item;
    bool m_bSetting = false;
};
