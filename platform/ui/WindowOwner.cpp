/*
 * Finds the window that a new box should belong to and attaches the box to it. The search goes
 * from the most specific candidate to the least, and a candidate that cannot own a box is passed
 * over in favour of the next.
 */
#include "ui/WindowOwner.h"

#include <QApplication>
#include <QWidget>

namespace tq::ui {
namespace {

bool canOwn(const QWidget* w, const QWidget* except)
{
    // Modal and active widgets can be null, so this check also stands in for "there is none".
    if (!w || w == except || !w->isVisible() || !w->isWindow())
        return false;
    // Popups, tooltips and splash screens soon vanish, and would take a child box with them.
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

} // namespace

QWidget* showingWindow(const QWidget* except)
{
    if (QWidget* modal = QApplication::activeModalWidget(); canOwn(modal, except))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); canOwn(active, except))
        return active;
    // Reached when no window of the program is active, for instance while another program has the
    // focus.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (canOwn(w, except) && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
    return nullptr;
}

void ownBy(QWidget* window, QWidget* owner)
{
    if (!window || !owner || window == owner)
        return;
    const Qt::WindowFlags flags = window->windowFlags();
    // The flags are passed along because setParent(owner) alone would clear the window flag and
    // embed the box in its owner. The call also hides the window, so it belongs before show().
    window->setParent(owner, flags);
    // The flag is read from owner->window(), as owner may be a widget inside the window. An owner
    // without it does not take it away from a window that has it.
    window->setWindowFlag(Qt::WindowStaysOnTopHint,
                          flags.testFlag(Qt::WindowStaysOnTopHint) ||
                              owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace tq::ui
