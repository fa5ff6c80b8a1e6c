#pragma once
// The binding of the USB port library libTQP_RW.so: looked up by name when a USB operation
// first needs it, in the program's own folder first, then on the system's library path.
#include "TqpRw.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace tq::link {

// The library or one of its functions is missing. Raised to the caller of the first USB
// operation, so the application's general error report shows it.
class ETqprwLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TqprwLibrary {
public:
    // The program's binding, made on first use; throws ETqprwLoadError while it cannot be
    // made (every later call tries again).
    static const TqprwLibrary& Instance();

    // Binds the first of the candidate files that loads and has all seven functions.
    static std::unique_ptr<TqprwLibrary> Load(const QStringList& candidates);
    // The program's folder + the library's file name, then the bare file name.
    static QStringList DefaultCandidates();

    ~TqprwLibrary();
    TqprwLibrary(const TqprwLibrary&) = delete;
    TqprwLibrary& operator=(const TqprwLibrary&) = delete;

    const QString& FileName() const { return m_strFileName; }

    tqprw::USBPrintRefreshFn USBPrintRefresh = nullptr;
    tqprw::GetUSBPrintFileNameFn GetUSBPrintFileName = nullptr;
    tqprw::GetUSBHWIDFn GetUSBHWID = nullptr;
    tqprw::OpenPrinterUSBPortFn OpenPrinterUSBPort = nullptr;
    tqprw::WritePortFn WritePort = nullptr;
    tqprw::ReadPortFn ReadPort = nullptr;
    tqprw::CloseUSBPortFn CloseUSBPort = nullptr;

private:
    TqprwLibrary() = default;
    void* m_hModule = nullptr;
    QString m_strFileName;
};

// The program's own folder: the application's when one exists, else that of /proc/self/exe.
QString ProgramFolder();

} // namespace tq::link
