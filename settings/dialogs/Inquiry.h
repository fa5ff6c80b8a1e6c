#pragma once
// TInquiry: how many pages the printer has printed and how much ink is left, the latter as a
// picture on the ink button.
#include "menu/SettingItem.h"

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
class InkSetRoads;
}

namespace tq {
// What the next read asks for: 1 the page count, 2 the ink quantity.
extern int g_iInquiryKind;
} // namespace tq

class TInquiry : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKindPageCount = 1;
    static constexpr int kKindInk = 2;
    static constexpr int kSleepBetweenReads = 3500; // ms, page count to ink
    static constexpr int kSleepAfterInk = 1000;     // ms
    static constexpr int kTimeDataRoom = 100;       // bytes

    // Works on item g_iItemIndex of g_iMenuPage. roads: nullptr for the program's own.
    explicit TInquiry(QWidget* parent = nullptr, tq::dialogs::InkSetRoads* roads = nullptr);
    ~TInquiry() override;

    // What the ink level is shown as: its picture name and its text ("93%" or "ERROR").
    struct InkLevel {
        int level;
        QString picture;
        QString text;
    };
    // The level of an ink value after nCleanings cleaning counts.
    static InkLevel InkLevelOf(int iInkValue, int nCleanings);

    QPushButton* btnPage = nullptr;
    QPushButton* btnInk = nullptr;
    QLabel* lblPageTitle = nullptr;
    QLabel* lblPageInfo = nullptr;
    QLabel* lblPage = nullptr;
    QLabel* lblInkTitle = nullptr;
    QLabel* lblInk = nullptr;
    QLabel* lblInkQuantity = nullptr;
    QGroupBox* grp1 = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblWeb = nullptr;
    QPushButton* btnClose = nullptr;

    qint32 m_iPrinterItemValue = 0;
    std::unique_ptr<tq::link::TUSBPrinterPort> m_USBPort;
    QString m_strInkPicture; // the picture on btnInk

    bool GetItemValueFromUSBPrinterI(qint32& iPrinterItemValue);

public slots:
    void FormShow();
    void btnPageClick();
    void btnInkClick();
    void lblWebClick();

protected:
    void showEvent(QShowEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadPageCount();
    void ReadInk();

    tq::dialogs::InkSetRoads& m_roads;
    tq::menu::TSettingItem m_item;
};
