#pragma once
// A plain window that stands in for a setting dialog the program does not carry yet: it names
// the item and closes.
#include <QDialog>

namespace tq::menu { struct TSettingItem; }

class TfrmPlaceholder : public QDialog {
    Q_OBJECT
public:
    TfrmPlaceholder(const tq::menu::TSettingItem& item, const QString& dialogName,
                    QWidget* parent = nullptr);
};
