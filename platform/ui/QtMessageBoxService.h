#pragma once
#include "ui/MessageBoxService.h"

#include <QMessageBox>
#include <memory>

namespace tq::ui {

// The box as it is shown: owned by the window that shows it (ui/WindowOwner.h), its buttons
// in the program's language, the first one the default.
std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, const QString& caption, MsgIcon icon,
                                            MsgButtons buttons);

// Shows boxes as modal QMessageBox dialogs.
class QtMessageBoxService : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace tq::ui
