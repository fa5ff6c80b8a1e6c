#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The program sits beside this test in the build's binary folder.
std::string binaryFolder()
{
    const QString dir = qEnvironmentVariable("TQ_BIN_DIR");
    if (!dir.isEmpty())
        return dir.toStdString();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return self.substr(0, self.rfind('/'));
}

// Runs the program under a locale and returns what it printed, or nothing when it failed.
QStringList runDump(const char* locale)
{
    const std::string command = std::string("LC_ALL=") + locale + " '" +
                                binaryFolder() +
                                "/TQPrinterSettings' --dump";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        return {};
    return QString::fromStdString(out).split('\n', Qt::SkipEmptyParts);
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
