/*
 * Tests the box services from the script-driven recorder up to the real Qt dialog, which is built
 * here but never executed, so no test waits for a click. Tests that need Qt widgets make their own
 * Application and let it go at the end, since only one may exist at a time. Services are installed
 * through a scope, so a failed assertion still puts the previous one back.
 */
#include "ui/Application.h"
#include "ui/MessageBoxService.h"
#include "ui/QtMessageBoxService.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tq::ui;

namespace {

TEST(MessageBoxService, RecordingServiceAnswersFromScriptThenDefault)
{
    RecordingMessageBoxService rec;
    ScopedMessageBoxService scope(&rec);
    // One answer for three boxes: the first takes IdNo, the other two find the script empty and
    // get their defaults, IdYes and IdRetry.
    rec.answer(IdNo);
    EXPECT_EQ(messageBox("Save?", "Hint", MsgIcon::Question, MsgButtons::YesNo), IdNo);
    EXPECT_EQ(messageBox("Again?", "Hint", MsgIcon::Question, MsgButtons::YesNo), IdYes);
    EXPECT_EQ(messageBox("Retry?", "Error", MsgIcon::Error, MsgButtons::RetryCancel), IdRetry);
    ASSERT_EQ(rec.boxes().size(), 3u);
    EXPECT_EQ(rec.boxes()[0].caption, "Hint");
    EXPECT_EQ(rec.texts(), (QStringList{"Save?", "Again?", "Retry?"}));
}

TEST(MessageBoxService, StderrServicePrintsCaptionAndText)
{
    // Called directly, without being installed and without an Application, as it only needs
    // stderr.
    StderrMessageBoxService s;
    testing::internal::CaptureStderr();
    int r = s.show("Printer not found", "Error", MsgIcon::Error, MsgButtons::OkCancel);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, IdOk);
    EXPECT_EQ(out, "Error: Printer not found\n");
}

// Throws from inside Qt's event delivery, the path that Application::notify() guards.
class Thrower : public QObject {
protected:
    void timerEvent(QTimerEvent*) override { throw std::runtime_error("device vanished"); }
};

TEST(Application, ErrorEscapingAHandlerIsReportedAndProgramGoesOn)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Made before the scope below, because its constructor may install the Qt service. In the
    // other order that would replace the recorder, and a real dialog would wait for input.
    Application app(argc, argv);
    RecordingMessageBoxService rec;
    ScopedMessageBoxService scope(&rec);
    Thrower t;
    // A zero timer fires at each pass of the loop, so several errors may be reported in the 50
    // milliseconds before the end. The checks therefore look only at the first box. That the later
    // timer still fires shows that the loop outlived the exceptions.
    int id = t.startTimer(0);
    QTimer::singleShot(50, &app, [&] {
        t.killTimer(id);
        app.requestEnd();
    });
    app.exec();
    ASSERT_FALSE(rec.boxes().empty());
    EXPECT_EQ(rec.boxes().front().text, "device vanished");
    EXPECT_EQ(rec.boxes().front().icon, MsgIcon::Error);
    EXPECT_TRUE(app.endRequested());
}

// A box belongs to the window that shows it (the modal dialog in front, else the active or a
// stay-on-top window) and carries that window's stay-on-top flag, so it never opens behind it.
TEST(QtMessageBox, BelongsToTheShowingWindowWithItsStayOnTopFlag)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    Application app(argc, argv);
    // shown, modal and flags describe the window; owned and onTop are what is expected of the box.
    struct Case {
        const char* what;
        bool shown;
        bool modal;
        Qt::WindowFlags flags;
        bool owned;
        bool onTop;
    };
    // The second case shows that the stay-on-top flag is copied and not simply set, and the last
    // that a hidden window is not chosen even though it has the flag.
    const Case cases[] = {
        {"a stay-on-top modal dialog", true, true, Qt::Dialog | Qt::WindowStaysOnTopHint, true, true},
        {"a plain modal dialog", true, true, Qt::Dialog, true, false},
        {"a stay-on-top window", true, false, Qt::Window | Qt::WindowStaysOnTopHint, true, true},
        {"a hidden window", false, false, Qt::Window | Qt::WindowStaysOnTopHint, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the box, so the box is destroyed first and removes itself from its
        // parent. The other way round, the window would delete a box that unique_ptr still holds.
        QWidget window(nullptr, c.flags);
        window.setWindowModality(c.modal ? Qt::ApplicationModal : Qt::NonModal);
        if (c.shown)
            window.show();
        const auto box = makeMessageBox("Set", "Hint", MsgIcon::Information, MsgButtons::OkCancel);
        EXPECT_EQ(box->parentWidget() == &window, c.owned);
        EXPECT_EQ(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.onTop);
        // Having a parent must not turn the box into an embedded widget.
        EXPECT_TRUE(box->isWindow());
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
    }
}

// With Qt's translations the standard buttons speak the program's language.
TEST(QtMessageBox, StandardButtonsFollowTheLoadedTranslation)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    Application app(argc, argv);
    // The translation files are a separate part of a Qt installation, so their absence skips the
    // test instead of failing it.
    if (!app.loadQtTranslations("zh_CN"))
        GTEST_SKIP() << "Qt's translations are not installed";
    const auto chinese = makeMessageBox("?", "Hint", MsgIcon::Question, MsgButtons::OkCancel);
    // The "&" marks the keyboard shortcut and is not part of the visible word.
    EXPECT_EQ(chinese->button(QMessageBox::Ok)->text().remove('&'), QString::fromUtf8("确定"));
    EXPECT_EQ(chinese->button(QMessageBox::Cancel)->text().remove('&'), QString::fromUtf8("取消"));
    EXPECT_FALSE(app.loadQtTranslations("xx_NOWHERE"));
}

} // namespace
