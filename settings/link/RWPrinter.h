#pragma once
// One exchange with a USB printer on a thread of its own: open the printer through the port
// library, optionally drain what it still has to say, write one instruction, optionally read
// the reply, and keep the reply for the caller. Each exchange is counted in the per-printer
// state file; a failed read can switch the caller's no-read-back mode (TReadPolicy).
//
// Use: construct, SetParameters, Start, wait until finished (processing window messages),
// then Result() and, when a reply was asked for, GetData.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <array>

namespace tq::link {

// What a failed read means for later exchanges, as the menu decides it: unless bReadOnLastFail,
// a failed read after a counted one switches *pNoReadBack on (the menu model's no-read-back
// mode). Without a flag no switch happens.
struct TReadPolicy {
    bool bReadOnLastFail = true;
    bool* pNoReadBack = nullptr;
};

class TRWPrinter : public QThread {
public:
    static constexpr int kBufSize = 32768;

    explicit TRWPrinter(TReadPolicy policy = {});
    ~TRWPrinter() override;

    void SetParameters(qint32 iUSBPrinter, const QString& strWriteHex, bool bReadData, qint32 iTimeOut,
                       qint32 iLeastByte, bool bResetFirst, quint32 dwReadWait, quint32 dwReadData);

    // Binds the port library on the calling thread (so a missing library reaches the caller
    // as ETqprwLoadError) and starts the thread.
    void Start();

    // The exchange; run() calls it on the worker thread.
    void Execute();

    // Copies the reply into buffer (highest index iHigh): the whole reply, or with bFromHeader
    // the reply from its first 1B 1D 1E on. False when the reply does not fit (count := 0) or
    // has no frame head (count unchanged).
    bool GetData(void* buffer, qint32 iHigh, qint32& count, bool bFromHeader) const;

    bool Result() const { return m_bResult; }
    qint32 LastRead() const { return m_iLastRead; }
    qint32 ReplyLength() const { return m_nRet; }
    const QByteArray& WriteBytes() const { return m_pBuf; }

protected:
    void run() override;

private:
    qint32 m_iUSBPrinter = 0;
    QString m_strWriteHex;
    qint32 m_iTimeOut = 0;
    qint32 m_iLeastByte = 0;
    qint32 m_iLastRead = 0;
    std::array<char, kBufSize> m_Buf{};
    QByteArray m_pBuf;
    qint32 m_nRet = 0;
    bool m_bReadData = false;
    bool m_bMultiReadRetry = false;
    quint32 m_dwReadData = 0;
    bool m_bResult = false;
    bool m_bResetFirst = false;
    quint32 m_dwReadWait = 0;
    TReadPolicy m_ReadPolicy;

    bool Exchange(std::intptr_t port);
    void Drain(std::intptr_t port);
    // Before an instruction: what the printer still holds from an earlier exchange.
    void DrainPending(std::intptr_t port);
    void ReadReply(std::intptr_t port);
    // A read that failed other than by time-out: the reply ended early.
    void ReportBrokenReply(std::uint32_t error) const;
    void SaveReadState() const;
    void SwitchToNoReadBackOnFailure();
};

// The exchange count and whether the last read succeeded, as the per-printer state file
// (g_strStateFile) keeps them; 0 and false without one.
qint32 StoredReadCount();
bool StoredLastReadOk();

} // namespace tq::link
