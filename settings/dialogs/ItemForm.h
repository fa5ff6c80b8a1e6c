#pragma once
// What the dialogs of one menu item share: the item they work on, and the printer work that
// follows each showing.
#include "menu/SettingItem.h"

#include <QShowEvent>
#include <functional>

class QWidget;

namespace tq::dialogs {

// Item g_iItemIndex of menu page g_iMenuPage into item (left as it is without a menu); the
// printer's name becomes the program's display name, which the window titles carry.
void LoadCurrentItem(tq::menu::TSettingItem& item);

// Runs then from the event loop once form has painted itself; a hide first cancels it. The
// printer work of a form blocks its painting, so it waits for the form to be seen.
void AfterNextPaint(QWidget* form, std::function<void()> then);

// Each showing, not a window restored by the system, runs the form's FormShow once the window
// is painted on the screen, so the printer work happens in front of it.
template <typename Form> void FormShowAfterShowing(Form* form, const QShowEvent* event)
{
    if (!event->spontaneous())
        AfterNextPaint(form, [form] { form->FormShow(); });
}

} // namespace tq::dialogs
