#pragma once
// TfrmWaiting: the small always-on-top window with a row of dots that the program shows while
// it waits for the printer. Its caller shows it, and hides and frees it when the wait is over.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QTimer;

class TfrmWaiting : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDotInterval = 500;       // ms between two steps of the dots
    static constexpr int kCloseInterval = 9000000; // ms until the window closes by itself
    static constexpr int kMaxDots = 6;

    explicit TfrmWaiting(QWidget* parent = nullptr);

    // The wait lasts about ms from now: a progress bar and the seconds left appear beside the
    // dots and follow them. Waits of unknown length show the dots alone.
    void ExpectEndIn(int ms);
    // The seconds left shown for elapsed of total ms (rounded up, never below 0).
    static int SecondsLeft(qint64 elapsed, int total);

    QLabel* lblWaiting = nullptr;
    QLabel* lblDot = nullptr;
    QProgressBar* prgWait = nullptr; // only for a wait of known length
    QLabel* lblLeft = nullptr;
    QTimer* tmrWaiting = nullptr;
    QTimer* tmrClose = nullptr;

    qint32 m_nWaitingDot = 0;

public slots:
    void tmrWaitingTimer();
    void tmrCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowProgress();

    int m_nExpectedMs = 0;
    QElapsedTimer m_started;
};
