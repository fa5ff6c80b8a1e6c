#include "ui/QtMessageBoxService.h"

#include <QMessageBox>

namespace tq::ui {
namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap {
    QMessageBox::StandardButton qt;
    MsgResult result;
};

std::vector<ButtonMap> buttonsOf(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return {{QMessageBox::Ok, IdOk}};
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::RetryCancel: return {{QMessageBox::Retry, IdRetry}, {QMessageBox::Cancel, IdCancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{QMessageBox::Abort, IdAbort}, {QMessageBox::Retry, IdRetry}, {QMessageBox::Ignore, IdIgnore}};
    }
    return {{QMessageBox::Ok, IdOk}};
}

} // namespace

int QtMessageBoxService::show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(qtIcon(icon), caption, text);
    auto map = buttonsOf(buttons);
    QMessageBox::StandardButtons set;
    for (const ButtonMap& m : map)
        set |= m.qt;
    box.setStandardButtons(set);
    box.setDefaultButton(map.front().qt);
    int pressed = box.exec();
    for (const ButtonMap& m : map)
        if (pressed == m.qt)
            return m.result;
    // Closed with Escape or the title bar: the cancelling button, else the only one.
    return map.size() > 1 ? IdCancel : map.front().result;
}

} // namespace tq::ui
