#include "link/TqprwLibrary.h"

#include "link/DebugText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>
#include <mutex>

namespace tq::link {

namespace {

template <typename Fn> bool bind(void* module, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(::dlsym(module, name));
    return fn != nullptr;
}

} // namespace

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QStringList TqprwLibrary::DefaultCandidates()
{
    const QString name = QString::fromLatin1(tqprw::kLibraryFileName);
    return {QDir(ProgramFolder()).filePath(name), name};
}

std::unique_ptr<TqprwLibrary> TqprwLibrary::Load(const QStringList& candidates)
{
    QString failures;
    for (const QString& candidate : candidates) {
        void* module = ::dlopen(candidate.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failures += QStringLiteral("\n") + QString::fromLocal8Bit(::dlerror());
            continue;
        }
        std::unique_ptr<TqprwLibrary> library(new TqprwLibrary);
        library->m_hModule = module;
        library->m_strFileName = candidate;
        if (bind(module, "USBPrintRefresh", library->USBPrintRefresh) &&
            bind(module, "GetUSBPrintFileName", library->GetUSBPrintFileName) &&
            bind(module, "GetUSBHWID", library->GetUSBHWID) &&
            bind(module, "OpenPrinterUSBPort", library->OpenPrinterUSBPort) &&
            bind(module, "WritePort", library->WritePort) && bind(module, "ReadPort", library->ReadPort) &&
            bind(module, "CloseUSBPort", library->CloseUSBPort))
            return library;
        failures += QStringLiteral("\n%1: %2").arg(candidate, QString::fromLocal8Bit(::dlerror()));
    }
    const QString message = QStringLiteral("Cannot load the USB port library %1.%2")
                                .arg(QString::fromLatin1(tqprw::kLibraryFileName), failures);
    debugLine(message);
    throw ETqprwLoadError(message.toStdString());
}

TqprwLibrary::~TqprwLibrary()
{
    if (m_hModule)
        ::dlclose(m_hModule);
}

const TqprwLibrary& TqprwLibrary::Instance()
{
    static std::mutex mutex;
    static std::unique_ptr<TqprwLibrary> library;
    std::lock_guard lock(mutex);
    if (!library)
        library = Load(DefaultCandidates());
    return *library;
}

} // namespace tq::link
