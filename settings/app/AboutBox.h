#pragma once
// The about box: the program's name, version and an OK button. The start creates it and never
// shows it; it stands as the hidden owner of the start's error boxes.
#include <QDialog>

namespace tq {

class TAboutBox : public QDialog {
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};

} // namespace tq
