// The warning window before the direct settings: texts, the second group, OK and Cancel.
#include "support/QtApp.h"

#include "dialogs/FormFont.h"
#include "lang/GlobalString.h"
#include "dialogs/Warning.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Swaps in short known texts for each test and restores the full set afterwards, so changes to
// OnlyForTechnical stay within one test.
class WarningWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQtApp();
        m_saved = g_GlobalString;
        g_GlobalString.SpecialNoteTitle = "Special note";
        g_GlobalString.SpecialNote = "These settings change the printer directly.";
        g_GlobalString.ParametersBtnOK = "OK";
        g_GlobalString.ParametersBtnCancel = "Cancel";
    }
    void TearDown() override { g_GlobalString = m_saved; }
    TGlobalString m_saved;
};

TEST_F(WarningWindow, WithoutTheTechnicalNoteTheSecondGroupGoesAndTheFormIsShorter)
{
    // The note must be set before the first window is built and cleared before the second: each
    // window takes its layout from the text it finds at construction.
    g_GlobalString.OnlyForTechnical = "Only for technicians.";
    TfrmWarning full;
    g_GlobalString.OnlyForTechnical.clear();
    TfrmWarning shorter;

    EXPECT_EQ(full.windowTitle(), "Special note");
    // The window puts the eight leading spaces in front itself; the text set in SetUp has none.
    EXPECT_EQ(full.lblTitle->text(), "        These settings change the printer directly.");
    EXPECT_EQ(full.lblTitle2->text(), "Only for technicians.");
    EXPECT_FALSE(full.grp2->isHidden());
    EXPECT_EQ(full.btnOK->text(), "OK");
    EXPECT_EQ(full.btnCancel->text(), "Cancel");
    EXPECT_EQ(full.font(), tq::dialogs::FormFont()); // the face of every form

    EXPECT_TRUE(shorter.grp2->isHidden());
    // Form and buttons both move by exactly the height of the hidden group, leaving no gap.
    EXPECT_EQ(shorter.height(), full.height() - full.grp2->height());
    EXPECT_EQ(shorter.btnOK->y(), full.btnOK->y() - full.grp2->height());
    EXPECT_LE(shorter.btnOK->geometry().bottom(), shorter.height());
}

TEST_F(WarningWindow, OkAffirmsAndCancelOrEscapeTakesItBack)
{
    TfrmWarning w;
    EXPECT_FALSE(w.m_bAffirm);
    w.btnOK->click();
    EXPECT_TRUE(w.m_bAffirm);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    w.btnCancel->click();
    EXPECT_FALSE(w.m_bAffirm);
    // Confirms again first, as otherwise the flag would already be false and reject() would prove
    // nothing.
    w.btnOK->click();
    w.reject(); // Escape or the close box
    EXPECT_FALSE(w.m_bAffirm);
}

} // namespace
