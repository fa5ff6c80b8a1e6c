/*
 * Builds a small modal-capable dialog with the program's name, its version and an OK button,
 * stacked in one column.
 */
#include "app/AboutBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tq {

namespace {
constexpr char kProgramName[] = "TQPrinterSettings";
constexpr char kProgramVersion[] = "Version 1.0";
} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QLatin1String(kProgramName), this));
    layout->addWidget(new QLabel(QLatin1String(kProgramVersion), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK ends the dialog through accept(), which hides it without deleting it, so the owner keeps
    // a usable object.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace tq
