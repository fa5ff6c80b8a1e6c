/*
 * Runs one exchange with a USB printer on a worker thread: discard old input, write an
 * instruction, optionally read the reply. SetParameters must come before Start; Execute then opens
 * the port, calls Exchange, stores the read state and closes the port. m_nRet first holds the
 * count written and, once a reply is read, the count in m_Buf, which GetData copies out.
 */
#include "link/RWPrinter.h"

#include "link/DebugText.h"
#include "link/InstructionText.h"
#include "link/ProgramValues.h"
#include "link/TqprwLibrary.h"
#include "device/Device.h"
#include "profile/Profile.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace tq::link {

namespace {

constexpr char kStateSection[] = "ReadPrinter";
constexpr char kCountKey[] = "Count";
constexpr char kLastKey[] = "Last";

// The frame head that a reply is aligned on.
constexpr char kFrameHead[] = {0x1B, 0x1D, 0x1E};

constexpr int kWriteTimeOutMs = 2000;
// Draining: five short reads and a longer one, then a pause before the write.
constexpr int kDrainReads = 5;
constexpr int kDrainReadMs = 10;
constexpr int kDrainLastReadMs = 20;
constexpr int kDrainPauseMs = 20;
// Each continued read after a successful one.
constexpr int kContinuedReadMs = 100;

void sleepMs(qint64 ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string stateFilePath()
{
    return g_strStateFile.toStdString();
}

} // namespace

qint32 StoredReadCount()
{
    const std::string stateFile = stateFilePath();
    return stateFile.empty() ? 0
                             : static_cast<qint32>(tq::profile::readProfileInt(stateFile, kStateSection, kCountKey, 0));
}

bool StoredLastReadOk()
{
    const std::string stateFile = stateFilePath();
    return !stateFile.empty() && tq::profile::readProfileInt(stateFile, kStateSection, kLastKey, 0) != 0;
}

TRWPrinter::TRWPrinter(TReadPolicy policy)
    : m_ReadPolicy(policy)
{
}

TRWPrinter::~TRWPrinter()
{
    // run() works on this object's members, so destruction blocks until the thread has ended.
    wait();
}

void TRWPrinter::SetParameters(qint32 iUSBPrinter, const QString& strWriteHex, bool bReadData, qint32 iTimeOut,
                               qint32 iLeastByte, bool bResetFirst, quint32 dwReadWait, quint32 dwReadData)
{
    m_iUSBPrinter = iUSBPrinter;
    m_strWriteHex = strWriteHex;
    m_bReadData = bReadData;
    m_iTimeOut = iTimeOut;
    m_iLeastByte = iLeastByte;
    m_bResetFirst = bResetFirst;
    m_bMultiReadRetry = bResetFirst; // one flag asks for the drain and the continued reading
    m_dwReadWait = dwReadWait;
    m_dwReadData = dwReadData;
    // Converted here, before the thread runs; an unreadable pair becomes a zero byte, and empty
    // text gives an empty buffer, which makes Exchange skip the write.
    m_pBuf = WorkerHexString2Bytes(strWriteHex);
}

void TRWPrinter::Start()
{
    // Loads the library on the calling thread first, so a load error is thrown to the caller and
    // no thread is started.
    TqprwLibrary::Instance();
    start();
}

void TRWPrinter::run()
{
    Execute();
}

void TRWPrinter::Execute()
{
    debugLine(QStringLiteral("TRWPrinter.Execute"));
    m_bResult = false;
    g_iReadCount = StoredReadCount();

    const TqprwLibrary* lib = nullptr;
    try {
        lib = &TqprwLibrary::Instance();
    } catch (const ETqprwLoadError&) {
        // Start() has already shown this to the caller; the exchange simply fails.
    }
    // m_iUSBPrinter counts from 0 and the library's ports from 1: printer 0 opens port 1.
    const int portNumber = m_iUSBPrinter + 1;
    const std::intptr_t port = lib ? lib->OpenPrinterUSBPort(portNumber) : tqprw::kOpenFailed;
    if (port == tqprw::kOpenFailed) {
        debugLine(QStringLiteral("OpenPrinterUSBPort(%1) Fail !").arg(portNumber));
    } else {
        m_bResult = Exchange(port);
        // Only the text is cleared; m_pBuf keeps its bytes until the next SetParameters.
        m_strWriteHex.clear();
        SaveReadState();
        lib->CloseUSBPort(port);
    }

    g_bLastReadOk = m_bResult;
    SwitchToNoReadBackOnFailure();
    debugLine(QStringLiteral("TRWPrinter.Execute"));
}

bool TRWPrinter::Exchange(std::intptr_t port)
{
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    if (m_bResetFirst)
        Drain(port);
    else if (!m_pBuf.isEmpty())
        DrainPending(port);

    if (!m_pBuf.isEmpty()) {
        debugLine(QStringLiteral("準備寫入打印機的數據：") + m_strWriteHex);
        m_nRet = lib.WritePort(port, reinterpret_cast<const unsigned char*>(m_pBuf.constData()),
                               static_cast<int>(m_pBuf.size()), kWriteTimeOutMs);
    } else {
        m_nRet = 0; // nothing to write counts as written
    }
    // A partial write counts as failure: with 12 bytes to send and 8 written, no reply is awaited.
    if (m_nRet == tqprw::kWriteFailed || m_nRet != m_pBuf.size())
        return false;
    if (!m_bReadData)
        return true;

    ReadReply(port);
    return m_bResult;
}

// Discards old input without looking at the results. The reads share m_Buf with the reply, so this
// must run before it. If every read uses its full time, the drain takes 5 x 10 + 20 + 20 = 90 ms.
void TRWPrinter::Drain(std::intptr_t port)
{
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    debugLine(QStringLiteral("指定了操作之前多次讀取！"));
    tq::device::cancelIo(port);
    auto* buf = reinterpret_cast<unsigned char*>(m_Buf.data());
    for (int i = 0; i < kDrainReads; ++i)
        lib.ReadPort(port, buf, kBufSize - 1, kDrainReadMs);
    lib.ReadPort(port, buf, kBufSize - 1, kDrainLastReadMs);
    sleepMs(kDrainPauseMs);
}

void TRWPrinter::DrainPending(std::intptr_t port)
{
    // A reply that came after its exchange gave up waits in the printer and would be read as
    // the answer to this instruction. The status request is answered after everything the
    // printer sent before it, so what was pending is here once the answer is.
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    tq::device::statusByte(port);
    auto* buf = reinterpret_cast<unsigned char*>(m_Buf.data());
    for (int i = 0; i < kDrainReads; ++i) {
        tq::device::setLastError(tq::device::kErrorSuccess);
        const int n = lib.ReadPort(port, buf, kBufSize - 1, kDrainReadMs);
        if (n <= 0 || tq::device::lastError() != tq::device::kErrorSuccess)
            break;
        debugLine(QStringLiteral("discarded %1 bytes the printer sent before this instruction").arg(n));
    }
}

void TRWPrinter::ReadReply(std::intptr_t port)
{
    const TqprwLibrary& lib = TqprwLibrary::Instance();
    auto* buf = reinterpret_cast<unsigned char*>(m_Buf.data());
    // Limits one read to m_dwReadData bytes and to the space left from offset: with 64 asked for
    // and 10 left it gives 10. The first limit applies to each read, not to the whole reply.
    const auto roomFrom = [this](qint32 offset) {
        return static_cast<int>(std::min<quint32>(m_dwReadData, static_cast<quint32>(kBufSize - offset)));
    };

    debugLine(QStringLiteral("準備讀取打印機數據。"));
    // Counted before the outcome is known, so failed reads count too.
    ++g_iReadCount;
    sleepMs(m_dwReadWait);
    QElapsedTimer ticks;
    ticks.start();
    // The outcome is judged by the last error, so a code left by an earlier call must be cleared
    // or it would fail this read.
    tq::device::setLastError(tq::device::kErrorSuccess);
    m_iLastRead = lib.ReadPort(port, buf, roomFrom(0), m_iTimeOut);
    // A read may deliver no more than it was given room for.
    m_nRet = std::min(m_iLastRead, roomFrom(0));
    const std::uint32_t error = tq::device::lastError();
    const qint64 elapsed = ticks.elapsed();

    if (error != tq::device::kErrorSuccess) {
        m_bResult = false;
        if (error == tq::device::kErrorTimeout || elapsed >= m_iTimeOut)
            debugLine(QStringLiteral("出錯了，讀取打印機超時！（%1 ms），Wait = %2").arg(elapsed).arg(m_iTimeOut));
        else
            ReportBrokenReply(error);
        return;
    }

    debugLine(QStringLiteral("程序讀取打印機數據成功，返回%1字節。").arg(m_nRet));
    if (m_bMultiReadRetry) {
        while (roomFrom(m_nRet) > 0) {
            debugLine(QStringLiteral("程序指定了讀取打印機所有數據，準備繼續讀取。"));
            tq::device::setLastError(tq::device::kErrorSuccess);
            const int e = lib.ReadPort(port, buf + m_nRet, roomFrom(m_nRet), kContinuedReadMs);
            const std::uint32_t more = tq::device::lastError();
            if (more != tq::device::kErrorSuccess && more != tq::device::kErrorTimeout) {
                // The link broke inside the rest of the reply: what came is not the whole reply.
                m_nRet += std::clamp(e, 0, kBufSize - m_nRet);
                m_bResult = false;
                ReportBrokenReply(more);
                return;
            }
            // A timeout or an empty read ends the reply normally; the bytes gathered so far stand.
            if (more != tq::device::kErrorSuccess || e <= 0)
                break;
            // A read may deliver no more than it was given room for.
            m_nRet += std::clamp(e, 0, kBufSize - m_nRet);
            m_iLastRead = e;
        }
    }
    // A short reply fails although its bytes stay in m_Buf: with m_iLeastByte 8, five bytes give
    // false.
    m_bResult = m_nRet >= m_iLeastByte;
}

void TRWPrinter::SaveReadState() const
{
    const std::string stateFile = stateFilePath();
    if (stateFile.empty())
        return;
    auto ini = tq::profile::ProfileFile::load(stateFile);
    ini.writeString(kStateSection, kCountKey, std::to_string(g_iReadCount));
    ini.writeString(kStateSection, kLastKey, m_bResult ? "-1" : "0");
    if (!ini.save(stateFile))
        debugLine(QStringLiteral("Cannot write the state file %1").arg(g_strStateFile));
}

// Sets the caller's flag and never clears it. The count includes reads from the state file, so a
// port that fails to open also sets the flag once an earlier read was stored; at count 0 it stays
// as it was.
void TRWPrinter::SwitchToNoReadBackOnFailure()
{
    if (m_bResult || !m_ReadPolicy.pNoReadBack)
        return;
    if (!m_ReadPolicy.bReadOnLastFail && g_iReadCount >= 1)
        *m_ReadPolicy.pNoReadBack = true;
}

// Copies the reply out, optionally from the first frame head. iHigh is the buffer's highest index:
// 9 means room for 10 bytes, and an 11-byte reply gives count 0 and false. The size check covers
// the whole reply even if leading bytes are then skipped: 10 bytes with the head at offset 2 give
// count 8. Without a head it returns false and leaves count unchanged. Call it after the thread
// has ended, since run() writes the same members.
bool TRWPrinter::GetData(void* buffer, qint32 iHigh, qint32& count, bool bFromHeader) const
{
    if (m_nRet > qint64(iHigh) + 1 || m_nRet < 0) {
        count = 0;
        return false;
    }
    qint32 from = 0;
    if (bFromHeader) {
        from = FindMem(kFrameHead, m_Buf.data(), sizeof kFrameHead, m_nRet);
        if (from < 0)
            return false;
    }
    count = m_nRet - from;
    std::copy_n(m_Buf.data() + from, count, static_cast<char*>(buffer));
    return true;
}

void TRWPrinter::ReportBrokenReply(std::uint32_t error) const
{
    debugLine(QStringLiteral("read failed (error %1): the link ended inside the reply, after %2 bytes")
                  .arg(error)
                  .arg(m_nRet));
}

} // namespace tq::link
