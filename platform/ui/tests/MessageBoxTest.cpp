#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tq::ui;

namespace {

TEST(MessageBoxService, RecordingServiceAnswersFromScriptThenDefault)
{
    RecordingMessageBoxService rec;
    ScopedMessageBoxService scope(&rec);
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
    StderrMessageBoxService s;
    testing::internal::CaptureStderr();
    int r = s.show("Printer not found", "Error", MsgIcon::Error, MsgButtons::OkCancel);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, IdOk);
    EXPECT_EQ(out, "Error: Printer not found\n");
}

class Thrower : public QObject {
protected:
    void timerEvent(QTimerEvent*) override { throw std::runtime_error("device vanished"); }
};

TEST(Application, ErrorEscapingAHandlerIsReportedAndProgramGoesOn)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    Application app(argc, argv);
    RecordingMessageBoxService rec;
    ScopedMessageBoxService scope(&rec);
    Thrower t;
    int id = t.startTimer(0);
    QTimer::singleShot(50, &app, [&] { t.killTimer(id); app.requestEnd(); });
    app.exec();
    ASSERT_FALSE(rec.boxes().empty());
    EXPECT_EQ(rec.boxes().front().text, "device vanished");
    EXPECT_EQ(rec.boxes().front().icon, MsgIcon::Error);
    EXPECT_TRUE(app.endRequested());
}

} // namespace
