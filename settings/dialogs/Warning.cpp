/*
 * Builds a fixed-size confirmation window from the texts in g_GlobalString and leaves the answer
 * in m_bAffirm. The texts and the layout are settled once in the constructor, so an existing
 * window does not follow a language change. OK sets the flag and accepts; Cancel goes through
 * reject, which clears it. The caller reads m_bAffirm after the window has closed.
 */
#include "dialogs/Warning.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "dialogs/FormConventions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 290;
constexpr int kMargin = 10;
constexpr int kGroup1Height = 150;
constexpr int kGroup2Height = 70;
// Adds up to 250; with a button height of 28 this leaves 12 below the buttons in the full height
// of 290.
constexpr int kButtonTop = kMargin + kGroup1Height + kMargin + kGroup2Height + kMargin;
const QString kIndent(8, QLatin1Char(' '));

} // namespace

TfrmWarning::TfrmWarning(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmWarning"));
    tq::dialogs::FixedFrame(this);
    setFont(tq::dialogs::FormFont());
    QFont bold = font();
    bold.setBold(true);

    grp1 = new QGroupBox(this);
    grp1->setObjectName(QStringLiteral("grp1"));
    grp1->setGeometry(kMargin, kMargin, kWidth - 2 * kMargin, kGroup1Height);
    lblTitle = new QLabel(grp1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTitle->setGeometry(10, 18, grp1->width() - 20, grp1->height() - 26);

    grp2 = new QGroupBox(this);
    grp2->setObjectName(QStringLiteral("grp2"));
    grp2->setGeometry(kMargin, kMargin + kGroup1Height + kMargin, kWidth - 2 * kMargin, kGroup2Height);
    lblTitle2 = new QLabel(grp2);
    lblTitle2->setObjectName(QStringLiteral("lblTitle2"));
    lblTitle2->setWordWrap(true);
    lblTitle2->setFont(bold);
    lblTitle2->setGeometry(10, 18, grp2->width() - 20, grp2->height() - 26);

    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setGeometry(kWidth / 2 - 110, kButtonTop, 100, 28);
    connect(btnOK, &QPushButton::clicked, this, &TfrmWarning::btnOKClick);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(kWidth / 2 + 10, kButtonTop, 100, 28);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmWarning::btnCancelClick);

    m_bAffirm = false;
    setWindowTitle(g_GlobalString.SpecialNoteTitle);
    lblTitle->setText(kIndent + g_GlobalString.SpecialNote);
    int height = kHeight;
    // Without the second text its group is hidden and the 70 it took is removed: the height falls
    // from 290 to 220 and the buttons move from 250 to 180, keeping the same 12 below them. Hiding
    // does not change the group's size, so its height can still be read afterwards.
    if (!g_GlobalString.OnlyForTechnical.isEmpty()) {
        lblTitle2->setText(g_GlobalString.OnlyForTechnical);
    } else {
        grp2->hide();
        height -= grp2->height();
        btnOK->move(btnOK->x(), btnOK->y() - grp2->height());
        btnCancel->move(btnCancel->x(), btnCancel->y() - grp2->height());
    }
    // The size is fixed only now, because the height depends on whether the second group is shown.
    setFixedSize(kWidth, height);
    btnOK->setText(g_GlobalString.ParametersBtnOK);
    btnCancel->setText(g_GlobalString.ParametersBtnCancel);
}

void TfrmWarning::btnOKClick()
{
    // Set before accept, which ends the dialog and signals its result, so whoever reacts to that
    // already sees the answer.
    m_bAffirm = true;
    accept();
}

void TfrmWarning::btnCancelClick()
{
    // Calls the override below, not QDialog's own version, so the flag is cleared on this way out
    // as well.
    reject();
}

// Escape and the close box count as Cancel too, so an earlier OK of the reused window
// never carries over.
void TfrmWarning::reject()
{
    // Cleared before the base class closes the dialog, so code that runs on its signals does not
    // see an old OK.
    m_bAffirm = false;
    QDialog::reject();
}
