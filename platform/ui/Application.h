#pragma once
// The application object: title, end request, processing pending messages, bringing a window
// to the front, and the general error report for errors that escape an event handler.
#include <QApplication>
#include <QPixmap>
#include <QString>

class QWidget;

namespace tq::ui { class MessageBoxService; }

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

    static void processMessages();
    static void bringToFront(QWidget* window);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool m_endRequested = false;
    MessageBoxService* m_boxes = nullptr;
};

// A picture from the program's resources by name, without regard to case
// (":/pictures/<name>.png"); a null pixmap when there is none.
QPixmap pictureByName(const QString& name);
bool hasPicture(const QString& name);

} // namespace tq::ui
