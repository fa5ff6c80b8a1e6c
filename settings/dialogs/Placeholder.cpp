#include "dialogs/Placeholder.h"

#include "app/GlobalString.h"
#include "menu/SettingItem.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPlaceholder::TfrmPlaceholder(const tq::menu::TSettingItem& item, const QString& dialogName,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmPlaceholder"));
    setWindowTitle(item.Title);
    auto* layout = new QVBoxLayout(this);
    auto* info = new QLabel(QStringLiteral("%1\n\n%2 (%3)").arg(item.Title, item.Note, dialogName), this);
    info->setObjectName(QStringLiteral("lblInfo"));
    info->setWordWrap(true);
    layout->addWidget(info);
    auto* close = new QPushButton(g_GlobalString.ParametersBtnReturn, this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close);
    resize(320, 140);
}
