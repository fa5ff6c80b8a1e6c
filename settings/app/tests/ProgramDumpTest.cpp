#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

namespace {

// Runs the program under a locale and returns what it printed, or nothing when it failed.
QStringList runDump(const char* locale)
{
    const tq::test::TempDir tmp;
    const std::string out = tmp.file("dump.txt");
    tq::test::Command program({tq::test::binFolder() + "/TQPrinterSettings", "--dump"});
    if (tq::test::runToEnd(program.set("LC_ALL", locale).output(out)) != 0)
        return {};
    QFile dump(QString::fromStdString(out));
    if (!dump.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(dump.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// The program's scripted check: "--dump" prints the whole table of the system language,
// one field a line.
TEST(ProgramDump, PrintsTheTableOfTheSystemLanguage)
{
    const struct {
        const char* locale;
        const char* languageLine;
        const char* sampleLine;
    } cases[] = {
        {"ja_JP.UTF-8", "Language=JP", "btnInkCancel=Cancel"},
        {"zh_HK.UTF-8", "Language=CHT", "ErrorTitle=錯誤"},
        {"de_DE.UTF-8", "Language=EN", "PageInfo=Printed\\r\\n \\r\\n pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const QStringList lines = runDump(c.locale);
        ASSERT_EQ(lines.size(), 103); // the language, then each of the 102 texts
        EXPECT_EQ(lines.front(), c.languageLine);
        EXPECT_TRUE(lines[1].startsWith("CurrentValue="));
        EXPECT_TRUE(lines.contains(c.sampleLine));
    }
}
