// The widget-free pieces of the program start: arguments, local options, the private printer
// folder and its paths, the single-copy lock, and the driver settings file lookup.
#include "app/CommandLine.h"
#include "app/DriverSettingsFile.h"
#include "app/IniOptions.h"
#include "app/MainWindowLock.h"
#include "app/ProgramPaths.h"

#include "link/ProgramValues.h"
#include "profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tq {
namespace {

// A temporary folder that TMPDIR, XDG_RUNTIME_DIR and TQ_SPOOL_DIR point into.
class StartFolder : public ::testing::Test {
protected:
    // Each test starts with its own environment. "tmp" and "run" must exist, since a runtime
    // folder that is missing makes PrinterFolderPath fall back to /tmp. "spool" appears only when
    // a test writes into it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("TMPDIR", path("tmp").toUtf8());
        qputenv("XDG_RUNTIME_DIR", path("run").toUtf8());
        qputenv("TQ_SPOOL_DIR", path("spool").toUtf8());
        qunsetenv("TQ_SPOOLER");
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    }

    // Only joins names and creates nothing. The argument must be relative, because QTemporaryDir
    // refuses absolute names.
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Creates the parent folders first, since QFile does not. The assertion inside ends only this
    // helper; the calling test goes on after a failure.
    void writeFile(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Uses lstat, so a link reports its own mode and not its target's. A file that is missing
    // gives 0, because info starts zeroed.
    static mode_t modeOf(const QString& file)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 07777;
    }

    // Deletes the folder with its contents when the fixture object goes, so no file or folder
    // passes from one test to the next.
    QTemporaryDir m_dir;
};

TEST(StartArguments, AreReadByPositionWithTheProgramsConversions)
{
    struct Case {
        QStringList args;
        const char* name;
        int mode;
        int item;
    };
    // The mode keeps the low 8 bits: 356 is 256 + 100 and leaves 100, while -1 wraps to 255. A
    // missing mode gives 100 but an unreadable one gives 0, so the two must stay distinct.
    const Case cases[] = {
        {{}, "", 100, 0},
        {{"ZT-408"}, "ZT-408", 100, 0},        // a missing mode counts as 100
        {{"ZT-408", "356"}, "ZT-408", 100, 0}, // kept as a byte
        {{"ZT-408", "-1"}, "ZT-408", 255, 0},
        {{"ZT-408", "abc"}, "ZT-408", 0, 0}, // not a number: 0, the advanced page
        {{"ZT-408", "1", "7"}, "ZT-408", 1, 7},
        {{"ZT-408", "1", "7x", "9"}, "ZT-408", 1, 0}, // the fourth is accepted and dropped
        {{"\\\\server\\ZT 408", "101"}, "\\\\server\\ZT 408", 101, 0},
    };
    for (const Case& c : cases) {
        const TStartArguments start = ParseStartArguments(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char('|')).toStdString());
        // nCount is the number given, not the number used: the row with "9" expects 4.
        EXPECT_EQ(start.nCount, c.args.size());
        EXPECT_EQ(start.strPrinterName, QString::fromUtf8(c.name));
        EXPECT_EQ(start.iMode, c.mode);
        EXPECT_EQ(start.iItemIndex, c.item);
    }
}

TEST_F(StartFolder, LocalOptionsTakeDefaultsForMissingKeysAndKeepFieldsWithoutAFile)
{
    // Neither a missing file nor a null profile fills in defaults; the fields stay as they were,
    // here empty.
    TIniOptions options;
    options.LoadFromFile(path("missing.ini"));
    EXPECT_TRUE(options.SettingsLocalPorts().isEmpty());
    EXPECT_TRUE(options.SettingsDefaultScheme().isEmpty());
    options.LoadSettings(nullptr);
    EXPECT_TRUE(options.SettingsLocalPorts().isEmpty());

    // The file has the ports but no scheme, so one load shows both rules: the quotes go while the
    // two blanks inside stay, and the absent key takes its default.
    writeFile(QStringLiteral("TQPrinterSettings.ini"), "[settings]\r\nlocalports = \"LPT2  USB001\"\r\n");
    options.LoadFromFile(path("TQPrinterSettings.ini"));
    EXPECT_EQ(options.SettingsLocalPorts(), QStringLiteral("LPT2  USB001"));
    EXPECT_EQ(options.SettingsDefaultScheme(), QStringLiteral("Scheme\\ZT-408_Settings.Dat"));

    // An empty profile differs from a null one: every key counts as missing, so the defaults are
    // set.
    TIniOptions fresh;
    const profile::ProfileFile empty;
    fresh.LoadSettings(&empty);
    EXPECT_EQ(fresh.SettingsLocalPorts(), QStringLiteral("LPT1  COM1  _USB"));

    // options still holds the ports read above, so the round trip also proves that saving keeps
    // the double blank.
    options.SetSettingsDefaultScheme(QStringLiteral("Scheme/ZT-560_Settings.Dat"));
    ASSERT_TRUE(options.SaveToFile(path("saved.ini")));
    TIniOptions loaded;
    loaded.LoadFromFile(path("saved.ini"));
    EXPECT_EQ(loaded.SettingsLocalPorts(), QStringLiteral("LPT2  USB001"));
    EXPECT_EQ(loaded.SettingsDefaultScheme(), QStringLiteral("Scheme/ZT-560_Settings.Dat"));

    // The ending is appended to the whole program path; nothing is cut from the name.
    EXPECT_EQ(TIniOptions::LocalOptionsFile(QStringLiteral("/opt/tq/bin/TQPrinterSettings")),
              QStringLiteral("/opt/tq/bin/TQPrinterSettings.ini"));
}

TEST_F(StartFolder, PrinterFolderIsPrivateAndNamesStayInside)
{
    // Besides returning a check result, this call creates the folder and fills
    // g_strPrinterTempPath and g_strStateFile, which the lines below read.
    ASSERT_EQ(BuildPrinterPaths(QStringLiteral("../../etc/ZT/408")), TFolderCheck::Ok);
    const QString folder = path("tmp/Ostravel Printer");
    EXPECT_EQ(PrinterFolderPath(), folder + QLatin1Char('/'));
    EXPECT_EQ(modeOf(folder), 0700u);
    // The name is one file name in the folder: no "/" and no leading "." survive.
    EXPECT_EQ(QFileInfo(g_strPrinterTempPath).absolutePath(), folder);
    EXPECT_EQ(g_strStateFile, g_strPrinterTempPath + QStringLiteral(".ini"));
    // A network printer's backslashes are kept as they are.
    EXPECT_EQ(PrinterTempPathIn(folder, QStringLiteral("\\\\srv\\ZT-408")),
              folder + QStringLiteral("/\\\\srv\\ZT-408"));

    // An own folder that others may read is closed again.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The trailing slash matches the form PrinterFolderPath returns; the folder must be accepted
    // with it and its mode brought from 0755 back to 0700.
    EXPECT_EQ(PreparePrivateFolder(folder + QLatin1Char('/')), TFolderCheck::Ok);
    EXPECT_EQ(modeOf(folder), 0700u);
}

// The printer folder lies in a folder of the user's own; in the shared /tmp its name carries
// the user's id, so one user's folder never stands in another user's way.
TEST_F(StartFolder, PrinterFolderIsPerUser)
{
    // The fallback path carries the effective user id, and three of the five rows below must end
    // there.
    const QString own = QStringLiteral("/tmp/Ostravel Printer-%1/").arg(::geteuid());
    struct Case {
        const char* tmpdir;  // nullptr: unset
        const char* runtime; // relative to the test folder; nullptr: unset
        QString expected;
    } const cases[] = {
        {"tmp", "run", path("tmp/Ostravel Printer/")},
        {nullptr, "run", path("run/Ostravel Printer/")},
        {nullptr, nullptr, own},
        {nullptr, "missing", own},
        {"", "", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tmpdir ? c.tmpdir : "-") + " " + (c.runtime ? c.runtime : "-"));
        // The rows show the order: a set TMPDIR wins, then a runtime folder that exists, then
        // /tmp. An empty string must reach the variable as empty, because path("") would name the
        // test folder itself.
        c.tmpdir ? qputenv("TMPDIR", (*c.tmpdir ? path(QString::fromLatin1(c.tmpdir)) : QString()).toUtf8())
                 : qunsetenv("TMPDIR");
        c.runtime ? qputenv("XDG_RUNTIME_DIR", (*c.runtime ? path(QString::fromLatin1(c.runtime)) : QString()).toUtf8())
                  : qunsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(PrinterFolderPath(), c.expected);
    }
    // The last row leaves both variables empty for the whole process, so they are pointed at the
    // test folder again.
    qputenv("TMPDIR", path("tmp").toUtf8());
    qputenv("XDG_RUNTIME_DIR", path("run").toUtf8());
}

TEST_F(StartFolder, UnsafePrinterFoldersAreRefusedWithAClearMessage)
{
    QDir().mkpath(path("elsewhere"));
    const mode_t elsewhereMode = modeOf(path("elsewhere"));
    // The link stands exactly where the program would make its folder, so creation finds the name
    // already taken.
    const QString link = path("tmp/Ostravel Printer");
    ASSERT_TRUE(QFile::link(path("elsewhere"), link));
    // The path is a global that outlives a test; a known value shows that a refused build does not
    // touch it.
    g_strPrinterTempPath = QStringLiteral("unchanged");
    EXPECT_EQ(BuildPrinterPaths(QStringLiteral("ZT-408")), TFolderCheck::IsLink);
    EXPECT_EQ(g_strPrinterTempPath, QStringLiteral("unchanged"));
    EXPECT_EQ(modeOf(path("elsewhere")), elsewhereMode); // what the link points at is left alone
    EXPECT_TRUE(FolderRefusalText(TFolderCheck::IsLink, link).contains(QStringLiteral("is a link")));

    writeFile(QStringLiteral("file"), "x");
    EXPECT_EQ(PreparePrivateFolder(path("file")), TFolderCheck::NotFolder);

    // Skipping leaves the test at this point, so the link and plain file checks above still run
    // for every user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    QDir().mkpath(path("foreign"));
    // The test runs as user 0 here, so any other owner id makes the folder foreign.
    ASSERT_EQ(::chown(QFile::encodeName(path("foreign")).constData(), 65534, 65534), 0);
    EXPECT_EQ(PreparePrivateFolder(path("foreign")), TFolderCheck::ForeignOwner);
    EXPECT_TRUE(FolderRefusalText(TFolderCheck::ForeignOwner, path("foreign"))
                    .contains(QStringLiteral("belongs to another user")));
}

TEST_F(StartFolder, MainWindowLockIsFoundByASecondStartUntilReleased)
{
    EXPECT_FALSE(MainWindowExists());
    {
        // The inner block sets the lock's lifetime: first lets go in its destructor, and the check
        // after the block relies on that.
        TMainWindowLock first;
        ASSERT_TRUE(first.Acquire());
        EXPECT_TRUE(MainWindowExists());
        EXPECT_TRUE(MainWindowLockFile().startsWith(path("run")));
        TMainWindowLock second;
        // Both objects live in one process, so the refusal has to work between two objects and not
        // just between two programs.
        EXPECT_FALSE(second.Acquire());
        EXPECT_TRUE(MainWindowExists()); // a failed attempt leaves the holder alone
    }
    EXPECT_FALSE(MainWindowExists());
}

TEST_F(StartFolder, LockHeldByAnotherUserIsNoRunningCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a lock of another user needs root to make";
    // No runtime folder: the lock lies in the temporary folder, where another user got first.
    qunsetenv("XDG_RUNTIME_DIR");
    // Ask for the path only after the variable is unset, since its place depends on it.
    const QString lockFile = MainWindowLockFile();
    ASSERT_TRUE(lockFile.startsWith(path("tmp")));
    // writeFile takes names relative to the test folder, so the absolute lock path is converted
    // back first.
    writeFile(QDir(m_dir.path()).relativeFilePath(lockFile), "");
    const QByteArray native = QFile::encodeName(lockFile);
    // The folder holding the lock changes owner as well as the file, as if the other user had made
    // both.
    ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(lockFile).path()).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    // flock belongs to the open file, so this separate descriptor conflicts with later opens even
    // in the same process. Reading rights are enough for it.
    const int held = ::open(native.constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // The lock is really held at this moment, so the answer cannot come from finding it free.
    EXPECT_FALSE(MainWindowExists());
    ::close(held);
}

TEST_F(StartFolder, DriverSettingsFileNamesTheModelAfterTheDriversFirstBlank)
{
    writeFile(QStringLiteral("spool/printers.ini"),
              "[Office]\r\nDriver=Ostravel ZT-408\r\nPort=USB001\r\n"
              "[Bare]\r\nDriver=ZT-408\r\nPort=LPT1:\r\n"
              "[Two Blanks]\r\nDriver=Ostravel ZT 560\r\nPort=USB002\r\n"
              "[Climber]\r\nDriver=Ostravel ../../../tmp/planted\r\nPort=USB003\r\n");
    struct Case {
        const char* printer;
        const char* file;
    };
    // The model is what follows the first blank: "Ostravel ZT 560" gives "ZT 560" with its second
    // blank kept, and a driver without a blank is used whole. In the last row each "/" becomes %2F
    // and the leading "." becomes %2E, so the result stays one file name.
    const Case cases[] = {
        {"Office", "ZT-408_Settings.Dat"},
        {"Bare", "ZT-408_Settings.Dat"},
        {"Two Blanks", "ZT 560_Settings.Dat"},
        {"Climber", "%2E.%2F..%2F..%2Ftmp%2Fplanted_Settings.Dat"},
    };
    for (const Case& c : cases) {
        QString file;
        EXPECT_TRUE(GetDriverSettingsFile(QString::fromUtf8(c.printer), file)) << c.printer;
        // The test creates no drivers folder, so the lookup builds the path without needing the
        // file to exist.
        EXPECT_EQ(file, path("spool/drivers/3/") + QString::fromUtf8(c.file)) << c.printer;
    }
    // An empty or unknown printer returns false and must leave the caller's string as it was.
    for (const char* unknown : {"", "No Such Printer"}) {
        QString file = QStringLiteral("untouched");
        EXPECT_FALSE(GetDriverSettingsFile(QString::fromUtf8(unknown), file));
        EXPECT_EQ(file, QStringLiteral("untouched"));
    }
}

} // namespace
} // namespace tq
