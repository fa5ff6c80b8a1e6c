#pragma once
// Ownership of the short-lived windows (message boxes, the waiting window): each belongs to the
// window that shows it, so the window manager keeps it in front of that window, and it carries
// that window's stay-on-top flag, so a stay-on-top form cannot cover it.
class QWidget;

namespace tq::ui {

// The window a box shown now belongs to: the modal dialog in front, else the active window,
// else a visible stay-on-top window; nullptr when none is shown. except is never chosen.
QWidget* showingWindow(const QWidget* except = nullptr);

// Makes window a child window of owner (transient for it, centred over it) with owner's
// stay-on-top flag; window keeps its own flags otherwise. A null owner leaves it alone.
void ownBy(QWidget* window, QWidget* owner);

} // namespace tq::ui
