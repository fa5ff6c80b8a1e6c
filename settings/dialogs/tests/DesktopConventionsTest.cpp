// The ink dialogs as a desktop user meets them: Enter presses Set and never a button that
// prints, reads over a change or closes; sliders and picture buttons carry names; the ink level
// reads as an accessible value; the frames have no maximise box; the web link takes the
// palette's link colour.
#include "InkDialogsFixture.h"
#include "InkSetFakeRoads.h"

#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <functional>
#include <map>

namespace {

class DesktopConventions : public InkDialogTest {
protected:
    void SetUp() override
    {
        InkDialogTest::SetUp();
        LoadMenu({"Name=Ink_Adjust300\nIcon=Ink_Adjust\nTitle.EN=Alignment\nNote.EN=Align\nRuleType=ENUM\n"
                  "Rule.EN=0=0\nDefault=0\n",
                  "Name=Ink_Dry\nIcon=Ink_Dry\nTitle.EN=Drying\nNote.EN=Wait before eject\nRuleType=ENUM\n"
                  "Rule.EN=0=0 s\nDefault=100\n",
                  "Name=Ink_Inquiry\nIcon=Ink_Inquiry\nTitle.EN=Counter\nNote.EN=Pages and ink\nRuleType=ENUM\n"
                  "Rule.EN=0=0\nDefault=0\n"});
        m_roads.online = false; // showing reads nothing: the tests press keys, not the printer
    }
    InkFakeRoads m_roads;
};

struct DialogCase {
    const char* name;
    int item;
    std::function<std::unique_ptr<QDialog>(InkFakeRoads&)> make;
    const char* enterPresses; // nullptr: Enter presses nothing
};

const DialogCase kDialogs[] = {
    {"alignment", 0, [](InkFakeRoads& r) { return std::make_unique<TfrmInkSet>(nullptr, &r); }, "btnSet"},
    {"drying time", 1, [](InkFakeRoads& r) { return std::make_unique<TInkDry>(nullptr, &r); }, "btnSet"},
    {"counter", 2, [](InkFakeRoads& r) { return std::make_unique<TInquiry>(nullptr, &r); }, nullptr},
};

TEST_F(DesktopConventions, EnterPressesSetAndNoButtonThatPrintsReadsOrCloses)
{
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        tq::g_iItemIndex = c.item;
        const auto dialog = c.make(m_roads);
        dialog->show();
        QCoreApplication::processEvents();
        std::map<QString, std::unique_ptr<QSignalSpy>> pressed;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            b->setEnabled(true); // as after a change: Set can be pressed
            pressed[b->objectName()] = std::make_unique<QSignalSpy>(b, &QPushButton::clicked);
        }
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            // Even a focused button leaves Enter to Set.
            b->setFocus();
            QTest::keyClick(dialog.get(), Qt::Key_Return);
            QTest::keyClick(dialog.get(), Qt::Key_Enter);
        }
        for (const auto& [name, spy] : pressed) {
            const bool isSet = c.enterPresses && name == QLatin1String(c.enterPresses);
            if (isSet)
                EXPECT_GE(spy->count(), 1) << name.toStdString();
            else
                EXPECT_EQ(spy->count(), 0) << name.toStdString();
        }
        TakeBoxes();
    }
}

TEST_F(DesktopConventions, ControlsAreNamedAndFramesHaveNoMaximiseBox)
{
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        tq::g_iItemIndex = c.item;
        const auto dialog = c.make(m_roads);
        dialog->show();
        // The names that follow the item come with the form's first painting.
        const auto unnamed = [&] {
            QStringList found;
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(dialog.get()) || !(qobject_cast<QSlider*>(w) || qobject_cast<QPushButton*>(w)))
                    continue;
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
                if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
                    found << w->objectName();
            }
            return found;
        };
        ProcessMessagesUntil([&] { return unnamed().isEmpty(); });
        EXPECT_EQ(unnamed(), QStringList());
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        TakeBoxes();
    }
}

TEST_F(DesktopConventions, TheInkLevelReadsAsAnAccessibleValueAndText)
{
    tq::g_iItemIndex = 2;
    m_roads.online = true;
    m_roads.timeData = QStringLiteral("2017/08/09 10:10:33 3");
    // page count 10000, then ink 95 less 3 cleanings: 93 %
    m_roads.replies = {QByteArray::fromHex("1b1d1e120702102700001b1d1f"), QByteArray::fromHex("1b1d1e1207075f1b1d1f")};
    TInquiry dialog(nullptr, &m_roads);
    dialog.btnPageClick();
    dialog.btnInkClick();
    QAccessibleInterface* ink = QAccessible::queryAccessibleInterface(dialog.btnInk);
    ASSERT_NE(ink, nullptr);
    ASSERT_NE(ink->valueInterface(), nullptr);
    EXPECT_EQ(ink->valueInterface()->currentValue().toInt(), 93);
    EXPECT_EQ(ink->text(QAccessible::Value), "93%");
    EXPECT_EQ(ink->text(QAccessible::Name), "InkInfo: 93%");
    EXPECT_TRUE(ink->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.btnPage)->text(QAccessible::Name), "Page: 10000");
    EXPECT_EQ(dialog.lblWeb->palette().color(QPalette::WindowText), dialog.lblWeb->palette().color(QPalette::Link));
    TakeBoxes();
}

} // namespace
