#pragma once
// The message box service: every box the programs show goes through it, so tests can record
// and answer boxes and headless runs can print them. QtCore only: the settings core uses it.
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace tq::ui {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// Button results, numbered as the Windows message box returns them.
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

// The first button of a set is its default.
MsgResult defaultButton(MsgButtons buttons);

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) = 0;
};

// Records every box and answers from a script; an empty script answers with the default button.
class RecordingMessageBoxService : public MessageBoxService {
public:
    struct Box {
        QString text;
        QString caption;
        MsgIcon icon;
        MsgButtons buttons;
    };
    int show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;

    void answer(int result) { m_script.push_back(result); }
    const std::vector<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear()
    {
        m_boxes.clear();
        m_script.clear();
    }

private:
    std::vector<Box> m_boxes;
    std::deque<int> m_script;
};

// Writes each box as "caption: text" to stderr and answers with the default button.
class StderrMessageBoxService : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
};

// The service in use. Until one is installed, TQ_MESSAGEBOX=stderr selects the stderr
// service and otherwise boxes are answered with their default button and logged.
MessageBoxService& messageBoxService();
// Installs a service (not owned); nullptr returns to the default.
void setMessageBoxService(MessageBoxService* service);

int messageBox(const QString& text, const QString& caption, MsgIcon icon = MsgIcon::Information,
               MsgButtons buttons = MsgButtons::Ok);

// Installs a service for the lifetime of the object (tests).
class ScopedMessageBoxService {
public:
    explicit ScopedMessageBoxService(MessageBoxService* service);
    ~ScopedMessageBoxService();
    ScopedMessageBoxService(const ScopedMessageBoxService&) = delete;
    ScopedMessageBoxService& operator=(const ScopedMessageBoxService&) = delete;

private:
    MessageBoxService* m_previous;
};

// The general error report: an error that escapes an event handler is shown as an error box
// with its message, and the program goes on.
void reportGeneralError(const QString& message);

} // namespace tq::ui
