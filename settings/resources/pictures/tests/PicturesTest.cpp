// The pictures the program carries against what the shipped menus and the windows name: every
// name resolves (without regard to case) to a picture of the size its window lays out.
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"
#include "ui/MessageBoxService.h"

#include <QDir>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tq::menu;

namespace {

const QSize kIconSize(46, 38);
const QSize kGuideSize(346, 194);

const quint8 kPages[] = {kPageBase, kPageAdvance, kPageMaintenance, kPageSubGroup1, kPageSubGroup2, kPageSubGroup64};

// Every model's menu, loaded as the program start loads it.
std::vector<TSchemeOptions2> shippedMenus()
{
    // Message boxes raised while loading go to this recorder instead of the screen. It is declared
    // before the scope so that it outlives it.
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    std::vector<TSchemeOptions2> menus;
    const QDir dir(QStringLiteral(TQ_MODELS_DIR));
    for (const QString& file : dir.entryList({QStringLiteral("*_Settings.Dat")}, QDir::Files)) {
        // The reference is used only within this pass, since the next emplace_back may move the
        // elements.
        TSchemeOptions2& model = menus.emplace_back();
        model.SetLanguageSuffix(QStringLiteral(".EN"));
        const QString settings = dir.filePath(file);
        model.LoadFromFile(settings);
        QString menu = settings;
        // The settings file has to be loaded first, because its MenuVersion decides where the menu
        // is. Version 0 means the menu is read from the settings file itself, otherwise from the
        // _Menu.Dat file beside it.
        if (model.GlobalInfos().MenuVersion != 0)
            menu.replace(QStringLiteral("_Settings.Dat"), QStringLiteral("_Menu.Dat"));
        model.LoadPrinterMenu(menu);
    }
    return menus;
}

void expectPicture(const QString& name, QSize size)
{
    // ASSERT leaves only this helper, so a missing picture is reported by name and the caller goes
    // on to the next one.
    const QPixmap picture = tq::ui::pictureByName(name);
    ASSERT_FALSE(picture.isNull()) << qPrintable(name);
    EXPECT_EQ(picture.size(), size) << qPrintable(name);
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QGuiApplication keeps a reference to argc and uses argv for its whole life, so both are
        // static. QPixmap needs the application object to exist first, and it is left alive for
        // all tests of the process.
        static int argc = 1;
        static char arg0[] = "pictures_tests";
        static char* argv[] = {arg0, nullptr};
        if (!QGuiApplication::instance())
            new QGuiApplication(argc, argv);
    }
};

TEST_F(Pictures, EveryIconOfTheShippedMenusIsAMenuPicture)
{
    const auto menus = shippedMenus();
    // Without menus the loops below would pass without checking anything; the icon count at the
    // end guards against empty pages in the same way.
    ASSERT_GE(menus.size(), 2u);
    int icons = 0;
    for (const auto& model : menus) {
        for (quint8 page : {kPageBase, kPageAdvance, kPageMaintenance}) {
            TSettingItem index;
            model.GetIndexItem(page, index);
            // A page's index entry may go without an icon, but the items on the pages get no such
            // exemption.
            if (!index.Icon.isEmpty())
                expectPicture(index.Icon, kIconSize);
        }
        for (quint8 page : kPages)
            for (int i = 0; i < model.GetItemLength(page); ++i) {
                TSettingItem item;
                model.GetItem(page, i, item);
                expectPicture(item.Icon, kIconSize);
                ++icons;
            }
    }
    EXPECT_GT(icons, 20);
}

// A maintenance action shows "Img_" and its name without the first four characters.
TEST_F(Pictures, EveryMaintenanceActionHasItsLargePicture)
{
    for (const auto& model : shippedMenus())
        for (int i = 0; i < model.GetItemLength(kPageMaintenance); ++i) {
            TSettingItem item;
            model.GetItem(kPageMaintenance, i, item);
            // Only items whose rule yields exactly one title are held to a large picture; the
            // others are skipped.
            if (item.RuleValues.RuleTitle.size() == 1)
                expectPicture(QStringLiteral("Img_") + item.Name.mid(4), kGuideSize);
        }
}

TEST_F(Pictures, GuideStepsFallbackAndInkLevels)
{
    // Steps are numbered from 1 and the number is appended to the stem, so CHANGEHEADA with 4
    // steps needs CHANGEHEADA1 to CHANGEHEADA4.
    const std::pair<const char*, int> guides[] = {
        {"CHANGEHEAD", 5}, {"CHANGEBOX", 5}, {"CHANGEHEADA", 4}, {"CHANGEBOXA", 1}};
    for (const auto& [stem, steps] : guides)
        for (int k = 1; k <= steps; ++k)
            expectPicture(QString::fromLatin1(stem) + QString::number(k), kGuideSize);
    for (const char* name : {"Ink_full", "Ink_ample", "Ink_half", "Ink_few", "Ink_no", "100_Settings"})
        expectPicture(QString::fromLatin1(name), kIconSize);
}

TEST_F(Pictures, NamesAreFoundWithoutRegardToCase)
{
    expectPicture(QStringLiteral("IMG_CLEAN"), kGuideSize);
    expectPicture(QStringLiteral("changehead1"), kGuideSize);
    expectPicture(QStringLiteral("100_SETTINGS"), kIconSize);
    // An unknown name gives a null pixmap, which is what makes the isNull check in expectPicture
    // meaningful.
    EXPECT_TRUE(tq::ui::pictureByName(QStringLiteral("NoSuchPicture")).isNull());
}

} // namespace
