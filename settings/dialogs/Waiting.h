#pragma once
// TfrmWaiting: the small always-on-top window with a row of dots that the program shows while
// it waits for the printer. Its caller shows it, and hides and frees it when the wait is over.
#include <QDialog>

class QLabel;
class QTimer;

class TfrmWaiting : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDotInterval = 500;      // ms between two steps of the dots
    static constexpr int kCloseInterval = 9000000; // ms until the window closes by itself
    static constexpr int kMaxDots = 6;

    explicit TfrmWaiting(QWidget* parent = nullptr);

    QLabel* lblWaiting = nullptr;
    QLabel* lblDot = nullptr;
    QTimer* tmrWaiting = nullptr;
    QTimer* tmrClose = nullptr;

    qint32 m_nWaitingDot = 0;

public slots:
    void tmrWaitingTimer();
    void tmrCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;
};
