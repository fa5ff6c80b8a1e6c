#pragma once
#include "ui/MessageBoxService.h"

namespace tq::ui {

// Shows boxes as modal QMessageBox dialogs.
class QtMessageBoxService : public MessageBoxService {
public:
    int show(const QString& text, const QString& caption, MsgIcon icon, MsgButtons buttons) override;
};

} // namespace tq::ui
