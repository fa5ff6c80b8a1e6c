/*
 * Sets up the Qt application, picks where message boxes go, and turns exceptions from event
 * handlers into error boxes so the event loop survives them. Pictures come from an index of the
 * resource folder that is built once, and the icon and high-resolution lookups all go through it.
 * The application owns the box service it installs and withdraws it before deleting it.
 */
#include "ui/Application.h"

#include "ui/MessageBoxService.h"
#include "ui/QtMessageBoxService.h"

#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <exception>

namespace tq::ui {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    // Boxes go to Qt dialogs unless a test or a headless run has chosen otherwise.
    const char* mode = std::getenv("TQ_MESSAGEBOX");
    // An unset variable counts as "not stderr". When either condition rules Qt dialogs out,
    // nothing is installed and messageBoxService() chooses its own fallback.
    bool stderrBoxes = mode && QString::fromUtf8(mode) == QLatin1String("stderr");
    if (!stderrBoxes && platformName() != QLatin1String("offscreen")) {
        m_boxes = new QtMessageBoxService;
        setMessageBoxService(m_boxes);
    }
    // Every window of the program carries its picture instead of the desktop's generic one.
    setWindowIcon(pictureIcon(QStringLiteral("100_Settings")));
}

bool Application::loadQtTranslations(const QString& locale)
{
    // Loaded into a new object first, so a failed load leaves the translation already in use
    // untouched.
    auto* texts = new QTranslator(this);
    if (!texts->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    // The old translator is taken out before it is deleted, so that Qt drops it from its list and
    // tells the widgets in good order.
    if (m_qtTexts) {
        removeTranslator(m_qtTexts);
        delete m_qtTexts;
    }
    m_qtTexts = texts;
    return installTranslator(texts);
}

Application::~Application()
{
    // Uninstalled before the delete, so a box shown later cannot reach a dead service. m_boxes is
    // null when the constructor installed none.
    if (m_boxes) {
        setMessageBoxService(nullptr);
        delete m_boxes;
    }
}

void Application::setTitle(const QString& title)
{
    setApplicationDisplayName(title);
}

QString Application::title() const
{
    return applicationDisplayName();
}

void Application::requestEnd()
{
    m_endRequested = true;
    // Queued, so quit runs from the event loop after the current handler has returned. The flag
    // above is set at once and can be read before that.
    QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::bringToFront(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Every event Qt delivers passes through here. Qt does not support exceptions travelling through
// its event loop, so they are caught at this point, and the event then counts as not handled.
bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportGeneralError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportGeneralError(QStringLiteral("Unknown error"));
    }
    return false;
}

namespace {

QHash<QString, QString> pictureIndex()
{
    QHash<QString, QString> index;
    QDir dir(QStringLiteral(":/pictures"));
    for (const QString& file : dir.entryList(QDir::Files)) {
        QString base = file.section(QLatin1Char('.'), 0, 0).toLower();
        index.insert(base, dir.filePath(file));
    }
    return index;
}

} // namespace

QPixmap pictureByName(const QString& name)
{
    // Built at the first call and kept for the life of the program, so resources registered later
    // are not seen.
    static const QHash<QString, QString> index = pictureIndex();
    auto it = index.find(name.toLower());
    return it == index.end() ? QPixmap() : QPixmap(*it);
}

bool hasPicture(const QString& name)
{
    return !pictureByName(name).isNull();
}

namespace {
const QString kDoubleSize = QStringLiteral("@2x");
constexpr qreal kDoubleRatio = 2.0;
} // namespace

QPixmap pictureByName(const QString& name, qreal ratio)
{
    // At ratio 1.5 the double-size picture is used as well, still marked with ratio 2, so a
    // 64-pixel picture measures 32 logical pixels. Without one the plain picture serves.
    if (ratio > 1.0) {
        QPixmap large = pictureByName(name + kDoubleSize);
        if (!large.isNull()) {
            large.setDevicePixelRatio(kDoubleRatio);
            return large;
        }
    }
    return pictureByName(name);
}

QIcon pictureIcon(const QString& name)
{
    QIcon icon;
    const QPixmap plain = pictureByName(name);
    // The plain picture is required: a name that has only an "@2x" file gives an empty icon.
    if (plain.isNull())
        return icon;
    icon.addPixmap(plain);
    const QPixmap large = pictureByName(name, kDoubleRatio);
    // The lookup falls back to the plain picture, whose ratio is 1; this test keeps it from being
    // added twice.
    if (large.devicePixelRatio() > 1.0)
        icon.addPixmap(large);
    return icon;
}

} // namespace tq::ui
