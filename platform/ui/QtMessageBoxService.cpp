/*
 * Shows message boxes as modal Qt dialogs and translates between the program's button sets and
 * Qt's. One table per set serves both directions: makeMessageBox() creates the buttons from it,
 * and show() uses it to turn the pressed button into a result. The dialog gets the window in front
 * as its parent, so it can be destroyed from two sides, which show() has to allow for.
 */
#include "ui/QtMessageBoxService.h"

#include "ui/WindowOwner.h"

#include <QPointer>

namespace tq::ui {
namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Ties a Qt button to the number callers expect, for instance QMessageBox::No to IdNo, which is 7.
struct ButtonMap {
    QMessageBox::StandardButton qt;
    MsgResult result;
};

// The first entry becomes the default button, so the order matters. The list is never empty, which
// the front() calls below rely on.
std::vector<ButtonMap> buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
        return {{QMessageBox::Ok, IdOk}};
    case MsgButtons::OkCancel:
        return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::YesNo:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
    }
    return {{QMessageBox::Ok, IdOk}};
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption, MsgIcon icon,
                                            MsgButtons buttons)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(icon), caption, text);
    // Done before the box is shown, since giving a widget a new parent hides it. With no window to
    // own it, the box stays a free top-level window.
    ownBy(box.get(), showingWindow());
    const auto map = buttonsOf(buttons);
    QMessageBox::StandardButtons set;
    for (const ButtonMap& m : map)
        set |= m.qt;
    box->setStandardButtons(set);
    // Has to follow setStandardButtons, because Qt looks the default up among the buttons already
    // present.
    box->setDefaultButton(map.front().qt);
    return box;
}

int QtMessageBoxService::show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    auto box = makeMessageBox(text, caption, icon, buttons);
    const auto map = buttonsOf(buttons);
    // exec() runs a nested event loop, in which the owner may be destroyed along with its
    // children. The QPointer turns null in that case.
    const QPointer<QMessageBox> alive(box.get());
    const int pressed = box->exec();
    // Without the release, unique_ptr would delete the box a second time.
    if (!alive)
        (void)box.release(); // its owner went away during the box and took it along
    for (const ButtonMap& m : map)
        if (pressed == m.qt)
            return m.result;
    // Closed with Escape or the title bar: the cancelling button, else the only one.
    return map.size() > 1 ? IdCancel : map.front().result;
}

} // namespace tq::ui
