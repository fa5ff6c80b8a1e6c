/*
 * Routes every message box to one replaceable service and supplies the services that need no
 * window: one that records, one that prints to stderr and one that only logs. messageBox() asks
 * for the current service at each call, so installing another takes effect with the next box. The
 * installed pointer is a single process-wide variable without a lock, and it does not own what it
 * points to.
 */
#include "ui/MessageBoxService.h"

#include "debug/Debug.h"

#include <cstdio>
#include <cstdlib>

namespace tq::ui {

// Must agree with the first entry of each set in buttonsOf() of the Qt service, so that an
// unattended run answers as pressing Enter in the dialog would.
MsgResult defaultButton(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::Ok:
    case MsgButtons::OkCancel:
        return IdOk;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return IdYes;
    case MsgButtons::RetryCancel:
        return IdRetry;
    case MsgButtons::AbortRetryIgnore:
        return IdAbort;
    }
    return IdOk;
}

int RecordingMessageBoxService::show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    // Recorded before the answer is chosen, so boxes answered by default are listed too.
    m_boxes.push_back({text, caption, icon, buttons});
    if (m_script.empty())
        return defaultButton(buttons);
    // Answers are used up in the order they were given and returned unchecked, even when the box
    // has no such button.
    int r = m_script.front();
    m_script.pop_front();
    return r;
}

QStringList RecordingMessageBoxService::texts() const
{
    QStringList out;
    for (const Box& b : m_boxes)
        out << b.text;
    return out;
}

int StderrMessageBoxService::show(const QString& text, const QString& caption, MsgIcon, MsgButtons buttons)
{
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
    // Flushed so that the line is out even if the program dies right after the box.
    std::fflush(stderr);
    return defaultButton(buttons);
}

namespace {

class LoggingDefaultService : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, MsgIcon, MsgButtons buttons) override
    {
        debug::line(("message box: " + caption + ": " + text).toStdString());
        return defaultButton(buttons);
    }
};

// Returns a reference to the pointer, so callers both read and set it. The function-local static
// is ready even when a box is shown during static initialization.
MessageBoxService*& installed()
{
    static MessageBoxService* s = nullptr;
    return s;
}

} // namespace

MessageBoxService& messageBoxService()
{
    if (MessageBoxService* s = installed())
        return *s;
    // Read again at each call while nothing is installed, so a change of the variable takes effect
    // with the next box.
    const char* mode = std::getenv("TQ_MESSAGEBOX");
    if (mode && QString::fromUtf8(mode) == QLatin1String("stderr")) {
        static StderrMessageBoxService stderrService;
        return stderrService;
    }
    static LoggingDefaultService fallback;
    return fallback;
}

void setMessageBoxService(MessageBoxService* service)
{
    installed() = service;
}

int messageBox(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    return messageBoxService().show(text, caption, icon, buttons);
}

// Scopes may be nested, but must end in reverse order, since each puts back the service it found,
// which may be null.
ScopedMessageBoxService::ScopedMessageBoxService(MessageBoxService* service)
    : m_previous(installed())
{
    installed() = service;
}

ScopedMessageBoxService::~ScopedMessageBoxService()
{
    installed() = m_previous;
}

void reportGeneralError(const QString& message)
{
    // Logged before the box is shown, because a modal box can stay open for a long time.
    debug::line(("error: " + message).toStdString());
    messageBox(message, QStringLiteral("Error"), MsgIcon::Error, MsgButtons::Ok);
}

} // namespace tq::ui
