#pragma once
// The application object: title, end request, processing pending messages, bringing a window
// to the front, and the general error report for errors that escape an event handler.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QTranslator;
class QWidget;

namespace tq::ui {
class MessageBoxService;
}

namespace tq::ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    void setTitle(const QString& title);
    QString title() const;

    // Asks the message loop to end once the current handler returns.
    void requestEnd();
    bool endRequested() const { return m_endRequested; }

    // Qt's own texts (the standard buttons of the boxes) in the language of locale ("zh_CN",
    // "ja", ...): false when Qt carries no translation for it, and Qt's English stays.
    bool loadQtTranslations(const QString& locale);

    static void processMessages();
    static void bringToFront(QWidget* window);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_endRequested = false;
    QTranslator* m_qtTexts = nullptr;
    MessageBoxService* m_boxes = nullptr;
};

// A picture from the program's resources by name, without regard to case
// (":/pictures/<name>.png"); a null pixmap when there is none.
QPixmap pictureByName(const QString& name);
bool hasPicture(const QString& name);
// The picture for a screen of device pixel ratio ratio: drawn twice as large where the
// resources carry it ("<name>@2x.png") and the ratio is above 1; its logical size stays that
// of the plain picture.
QPixmap pictureByName(const QString& name, qreal ratio);
// Both sizes in one icon, which paints the one that suits the screen.
QIcon pictureIcon(const QString& name);

} // namespace tq::ui
