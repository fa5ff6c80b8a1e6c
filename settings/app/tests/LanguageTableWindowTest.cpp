/*
 * Checks the window that shows a text table as a grid, field name in column 0 and text in column
 * 1, with the texts loaded for language 0x0804.
 */
#include "lang/LanguageTable.h"
#include "app/LanguageTableWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

namespace {

QApplication& application()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both are static like the application
    // itself, which is built on the first call.
    static int argc = 1;
    static char name[] = "settings_app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

} // namespace

// The window lists every field with its text; a text with a line break takes two lines.
TEST(LanguageTableWindow, ListsEveryFieldAndBreaksLines)
{
    application();
    TGlobalString table;
    ASSERT_TRUE(LoadGlobalStrings("RESSTRING", 0x0804, table));
    TLanguageTableWindow window(table);
    window.show();
    QTableWidget* grid = window.grid();

    ASSERT_EQ(grid->rowCount(), int(kGlobalStringFieldCount));
    EXPECT_EQ(window.windowTitle(), "参数设置 (CN)");
    // A field that is not found leaves -1, and the asserts below stop the test before item()
    // returns null for that row.
    int hintRow = -1, breakRow = -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->item(row, 0)->text() == "HintTitle")
            hintRow = row;
        if (grid->item(row, 0)->text() == "PageInfo")
            breakRow = row;
    }
    ASSERT_GE(hintRow, 0);
    ASSERT_GE(breakRow, 0);
    EXPECT_EQ(grid->item(hintRow, 1)->text(), "提示");
    EXPECT_EQ(grid->item(breakRow, 1)->text(), table.PageInfo);
    EXPECT_GT(grid->rowHeight(breakRow), grid->rowHeight(hintRow) * 2);
}
