// TQPrinterSettings run for real on a local spool folder, against a virtual printer on USB001:
// the values file, the menu download, and the ways a start ends early.
#include "program_start_support.h"

#include "support/FakePrinter.h"
#include "support/Wait.h"
#include "app/MainWindowLock.h"

#include <cstdlib>
#include <zlib.h>

namespace tq::test {
namespace {

// Counts overlapping hits too, since the search resumes one character after each hit: "aa" is
// found twice in "aaa". The tests pass a whole debug line or a single newline.
std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The table comes from a real run of the program with --dump. The static keeps it for the whole
// test process, so that run happens once, at the first call.
const std::map<std::string, std::string>& texts()
{
    static const auto table = englishTexts();
    return table;
}

// Builds a box as the program prints it to stderr: caption, colon, blank, text, newline. Both
// arguments are field names of the dump, and at() throws on a name the dump lacks, so a misspelt
// field fails the test instead of comparing with an empty text.
std::string box(const char* caption, const char* text)
{
    return texts().at(caption) + ": " + texts().at(text) + "\n";
}

// Debug line that marks a menu download; the tests count it or check that it is absent.
constexpr char kDownloadStart[] = "GetPrinterMenuResources() +++";

TEST_F(ProgramStartTest, ValuesFileModeWritesTheBasePageLineForLine)
{
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    auto printer = startPrinter("ZT-408", "ZT-408_Settings.Dat");
    // The file exists before the run, so the checks below also show that its content is replaced
    // rather than appended to.
    writeWhole(printerFile("Front"), "old values");

    const ProgramRun r = run({"Front", "101"});
    EXPECT_EQ(r.status, 0) << r.errors;

    // Prefix of the value lines in English, taken from the program's own texts, not spelled out
    // here.
    const std::string current = texts().at("CurrentValue");
    // The printer's values as titles, each cut before " (" (a cut millimetre title keeps its
    // tab and blank).
    const std::vector<std::string> titles{"11 inch\t ", "0/60 inch\t ", "0/10 inch\t ", "Epson ESC/P2",     "Automatic",
                                          "Off",        "Normal",       "Normal",       "Continuous paper", "2, 5"};
    // crlfLines also fails the test if anything follows the last CR LF.
    const auto lines = crlfLines(readWhole(printerFile("Front")));
    // Ten titles plus the section line and the time line make 12 lines. This has to be an ASSERT
    // because the code below indexes up to the last of them.
    ASSERT_EQ(lines.size(), titles.size() + 2);
    EXPECT_EQ(lines[0], "[CurrentValues]");
    // The time differs from run to run, so the test checks just the key and that something follows
    // it.
    EXPECT_EQ(lines[1].rfind("Time = ", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), std::string("Time = ").size());
    // Item i stands on line i + 2: item 3 is lines[5] and reads "3 = ", the prefix, then "Epson
    // ESC/P2".
    for (std::size_t i = 0; i < titles.size(); ++i)
        EXPECT_EQ(lines[i + 2], std::to_string(i) + " = " + current + titles[i]);
}

TEST_F(ProgramStartTest, ValuesFileModeOffUsbRemovesTheOldFileAndWritesNone)
{
    // A working printer is on the USB socket during the port cases, so their failure comes from
    // the port name and not from a missing printer.
    auto printer = startPrinter("ZT-408", "ZT-408_Settings.Dat");
    for (const char* port : {"LPT1:", "IP_10.0.0.5", "\\\\server\\ZT-408"}) {
        SCOPED_TRACE(port);
        writePrinters({std::string("Remote|Ostravel ZT-408|") + port});
        writeWhole(printerFile("Remote"), "[CurrentValues]\r\n0 = stale\r\n");
        const ProgramRun r = run({"Remote", "101"});
        EXPECT_NE(r.status, 0);
        EXPECT_FALSE(std::filesystem::exists(printerFile("Remote")));
        // A script that runs this mode learns why in one line.
        EXPECT_EQ(r.errors, "TQPrinterSettings: no values file written: printer \"Remote\" is on port " +
                                std::string(port) + ": the values are read over USB only.\n");
    }
    // A USB port with no printer behind it.
    printer.reset();
    // The same printer name moves to USB001 after the virtual printer is gone, so the offline
    // message replaces the one about the port.
    writePrinters({"Remote|Ostravel ZT-408|USB001"});
    const ProgramRun r = run({"Remote", "101"});
    EXPECT_EQ(r.status, 1);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(r.errors.rfind("TQPrinterSettings: no values file written: printer \"Remote\" is offline", 0), 0u)
        << r.errors;
}

TEST_F(ProgramStartTest, MenuDownloadModeStoresThePrintersMenuOncePerStart)
{
    writePrinters({"Office|Ostravel ZT-560|USB001"});
    auto printer = startPrinter("ZT-560", "ZT-560_Menu.Dat");
    // The virtual printer is started with this same model file, which makes it the expected
    // content of the download.
    const std::string menu = readWhole(modelFile("ZT-560_Menu.Dat"));

    // Without a copy the start fetches it; with an older copy mode 102 replaces it. Either way
    // the printer is asked once.
    for (const bool olderCopy : {false, true}) {
        SCOPED_TRACE(olderCopy ? "older copy" : "no copy");
        // The second round overwrites the copy stored by the first one with a short menu of
        // version 1, so a start that kept the existing file would fail the byte comparison.
        if (olderCopy)
            writeWhole(printerFile("Office.DAT"), "[GlobalSettings]\r\nMenuVersion=1\r\n");
        // Runs of one test share this log. Without the removal the second round could count the
        // download of the first.
        std::filesystem::remove(m_root.file("debug.log"));
        const ProgramRun r = run({"Office", "102"});
        EXPECT_EQ(r.status, 0) << r.errors;
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole menus.
        EXPECT_TRUE(readWhole(printerFile("Office.DAT")) == menu) << "not the printer's menu, byte for byte";
        EXPECT_EQ(occurrences(debugLines(), kDownloadStart), 1u);
    }
    EXPECT_NE(readWhole(printerFile("Office.ini")).find("PrinterName=ZT-560"), std::string::npos);
}

TEST_F(ProgramStartTest, MenuDownloadModeWithTheMenuInTheSettingsFileAsksNothing)
{
    // No virtual printer is started here, so status 0 also shows that this mode gets by without
    // one.
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    const ProgramRun r = run({"Front", "102"});
    EXPECT_EQ(r.status, 0) << r.errors;
    // The debug line says that a version 2 menu need not be read from the printer. It speaks of a
    // serious error, yet the run ends with status 0.
    EXPECT_NE(debugLines().find("出現嚴重錯誤，2版菜單不需要從打印機讀取！"), std::string::npos);
    EXPECT_EQ(debugLines().find(kDownloadStart), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(printerFile("Front.DAT")));
}

TEST_F(ProgramStartTest, AWaitingJobStopsEveryModeWithThePrintQueueBox)
{
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    auto printer = startPrinter("ZT-408", "ZT-408_Settings.Dat");
    // A job waits when a file lies in the queue folder named after the printer. The virtual
    // printer is up, so the refusal below is due to the job.
    writeWhole(m_root.file("spool/queue/Front/0001.job"), "waiting job");
    for (const char* mode : {"1", "100", "101"}) {
        SCOPED_TRACE(mode);
        const ProgramRun r = run({"Front", mode});
        EXPECT_EQ(r.status, 1);
        // The box ends with the tq-queue command for this printer, its name in quotes.
        EXPECT_EQ(r.errors,
                  texts().at("HintTitle") + ": " + texts().at("mPrintQueue") + "\r\n\r\ntq-queue \"Front\"\n");
        EXPECT_FALSE(std::filesystem::exists(printerFile("Front")));
    }
    // The refused starts leave the waiting job in place.
    EXPECT_TRUE(std::filesystem::exists(m_root.file("spool/queue/Front/0001.job")));
}

TEST_F(ProgramStartTest, StartsWithoutAUsableMenuEndWithTheirError)
{
    // This model has a settings file, but one whose menu version the program reports as not
    // implemented. ZT-000 below has no settings file at all.
    writeWhole(m_root.file("spool/drivers/3/ZT-999_Settings.Dat"), "[GlobalSettings]\r\nMenuVersion=2\r\n");
    writePrinters({"Future|Ostravel ZT-999|USB001", "Unknown Model|Ostravel ZT-000|USB001"});
    const std::string list = m_root.file("spool/printers.ini");
    struct Case {
        const char* printer;
        const char* mode;
        int status;
        // Expected start of stderr, not necessarily all of it: the last row stops in the middle of
        // the message.
        std::string errors;
    };
    const Case cases[] = {
        {"Future", "100", 1, "Error: 当前版本【2】的菜单没有实现！\n"},
        {"Unknown Model", "100", 1, box("ErrorTitle", "ReadPrinterFailRetry")}, // no settings file
        // A printer the spooler does not have is named as such, with where the spooler looked.
        {"Not In The Spooler", "100", 1,
         texts().at("ErrorTitle") + ": No printer \"Not In The Spooler\" in the local spool folder's printer list " +
             list + " (it lists \"Future\", \"Unknown Model\").\n"},
        {"Not In The Spooler", "101", 1, "Error: No printer \"Not In The Spooler\" in the local spool folder's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printer) + " " + c.mode);
        const ProgramRun r = run({c.printer, c.mode});
        EXPECT_EQ(r.status, c.status);
        // Cuts the output to the expected length before comparing. Output shorter than that stays
        // as it is and fails the comparison.
        EXPECT_EQ(r.errors.substr(0, c.errors.size()), c.errors);
    }
    // With the list file gone the message changes from a name missing in the list to a missing
    // list.
    std::filesystem::remove(list);
    const ProgramRun r = run({"Front", "100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.errors, texts().at("ErrorTitle") +
                            ": No printer \"Front\": the local spool folder has no printer list " + list +
                            " (TQ_SPOOL_DIR names the folder; TQ_SPOOLER=cups asks CUPS instead).\n");

    // A CUPS scheduler that does not answer is told as such, not as a missing printer.
    m_extraEnvironment = {{"TQ_SPOOLER", "cups"}, {"CUPS_SERVER", "127.0.0.1:1"}};
    // The extra environment is applied after spawn has unset TQ_SPOOLER, so the cups choice
    // reaches the program.
    const ProgramRun down = run({"Front", "101"});
    EXPECT_EQ(down.status, 1);
    EXPECT_EQ(down.errors, texts().at("ErrorTitle") +
                               ": The CUPS scheduler at 127.0.0.1:1 does not answer, so no printer can be found: "
                               "start it (systemctl start cups), or unset TQ_SPOOLER to use the local spool folder.\n");
}

// Start mode 1 opens the dialog of one base item; an index off the page is refused at once.
TEST_F(ProgramStartTest, AnItemIndexOffTheBasePageIsRefused)
{
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    auto printer = startPrinter("ZT-408", "ZT-408_Settings.Dat");
    // 10 is the boundary case: the base page has ten items, 0 to 9, the same ten that the values
    // file lists. The refusal has its own status, 2, where other failed starts here end with 1.
    for (const char* item : {"99", "-1", "10"}) {
        SCOPED_TRACE(item);
        const ProgramRun r = run({"Front", "1", item});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.errors, texts().at("ErrorTitle") + ": Item " + item +
                                " is not on the base page of printer \"Front\": it holds items 0 to 9.\n");
    }
}

// A menu rule whose bound is not a number and a downloaded menu whose stream does not unpack
// both end the start with the general error report.
TEST_F(ProgramStartTest, ErrorsWhileTheMenuIsLoadedReachTheGeneralErrorReport)
{
    // The bound Max=x is the broken part; the error is expected to quote it as 'x'.
    writeWhole(m_root.file("spool/drivers/3/ZT-777_Settings.Dat"),
               "[GlobalSettings]\r\nMenuVersion=0\r\n[BaseSection]\r\nItemCount=1\r\n[BaseItem01]\r\n"
               "Title.EN=Page length\r\nRuleType=SERIAL\r\nRule.EN=Min=0,Max=x,Step=1,DisplayAdd=0\r\n");
    writePrinters({"Bad Rule|Ostravel ZT-777|USB001", "Office|Ostravel ZT-560|USB001"});

    // The printer of "Office" answers the identification rightly and sends a broken stream.
    FakePrinter fake(m_root.file("vp/a.sock"));
    // The model in the device id matches the driver of "Office", as does the name in the
    // identification reply below.
    fake.setDeviceId("MFG:Ostravel;MDL:ZT-560;SN:FAKE03;");
    fake.setReply([](const std::string& written) {
        // Lowest byte first: 100 becomes 64 00 00 00 in hex.
        const auto le32 = [](quint32 v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        const std::string head("\x1B\x1D\x1E", 3);
        // Requests are told apart by the two bytes after the common head: 06 03 gets the menu, and
        // whatever else arrives is answered as an identification.
        if (written.rfind(head + "\x06\x03", 0) == 0) {
            // 4 + 4 + 8 + 6 = 22 bytes, and the reply states that length correctly, so the
            // transfer itself is sound. The last six bytes begin with a valid zlib header, but the
            // FF after it names a reserved deflate block type, so unpacking must fail. The
            // explicit string lengths keep the zero bytes.
            const std::string container = std::string("QX\1\0", 4) + le32(100) + std::string(8, '\0') +
                                          std::string("\x78\xDA\xFF\xFF\xFF\xFF", 6);
            return FakePrinter::Reply{FakePrinter::data(head + "\x06\x03" + le32(quint32(container.size())) +
                                                        std::string(2, '\0') + container + "\x1F")};
        }
        // Skips the three head bytes and three more; the challenge is the eight bytes at offsets 6
        // to 13.
        const std::string challenge = written.substr(6, 8);
        const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef*>(challenge.data()), 8));
        // The CRC-32 of the challenge goes back lowest byte first. The length 9 covers two zeros,
        // the name length 6 and the six characters of "ZT-560"; without it the string would end at
        // the first zero.
        return FakePrinter::Reply{FakePrinter::data(head + "\x04\x0F" + le32(crc) + std::string("\0\0\6ZT-560", 9))};
    });

    struct Case {
        const char* printer;
        const char* mode;
        const char* says;
    };
    const Case cases[] = {
        {"Bad Rule", "100", "'x'"},
        {"Office", "102", "cannot be unpacked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        const ProgramRun r = run({c.printer, c.mode});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.errors.rfind("Error: ", 0), 0u) << r.errors;
        EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
        // A single newline means one box with a one-line text, so the error is not reported twice.
        EXPECT_EQ(occurrences(r.errors, "\n"), 1u) << "one box: " << r.errors;
    }
    // A menu that cannot be unpacked leaves no copy behind that a later start could pick up.
    EXPECT_FALSE(std::filesystem::exists(printerFile("Office.DAT")));
}

TEST_F(ProgramStartTest, ASecondStartEndsAtOnceWhileTheMainWindowIsOpen)
{
    // The test process then takes the same XDG_RUNTIME_DIR as the programs it starts, because
    // MainWindowExists() is called here and has to look where they do.
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    ::setenv("XDG_RUNTIME_DIR", m_root.file("run").c_str(), 1);
    const pid_t first = spawn({"Front"});
    // Readiness: the first copy takes the lock when it opens its main window.
    bool open = false;
    // The wait also ends when the first copy exits, since waitpid then returns something other
    // than 0. A crash at start thus fails at once instead of after 30 seconds, and open, not the
    // result of the wait, tells which of the two happened.
    waitUntil([&] { return (open = MainWindowExists()) || ::waitpid(first, nullptr, WNOHANG) != 0; },
              std::chrono::seconds(30));
    EXPECT_TRUE(open) << "the first copy holds no lock";

    // The second copy tells its user and asks the first to come forward, which it survives.
    const ProgramRun second = run({"Front", "101"});
    // Ending early because of the open window counts as success, although mode 101 did not run.
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.errors,
              "TQPrinterSettings: a copy of the program is already open; its window is brought to the front.\n");
    EXPECT_NE(debugLines().find("（2）程序已运行，byby！\nEN: (2)The program is already running, bye!\n"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(printerFile("Front"))) << "the second copy ran its mode";
    // Gives the first copy time to act on the request; a check right away could miss that it is
    // about to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // With WNOHANG, 0 means the child is still running; its pid would mean that it has ended.
    EXPECT_EQ(::waitpid(first, nullptr, WNOHANG), 0) << "the first copy ended on the request";
    EXPECT_TRUE(MainWindowExists());

    ::kill(first, SIGTERM);
    ::waitpid(first, nullptr, 0);
    // Checked after waitpid has collected the first copy, so its process is surely gone by now.
    EXPECT_FALSE(MainWindowExists()) << "the lock outlived its holder";
    ::unsetenv("XDG_RUNTIME_DIR");
}

TEST_F(ProgramStartTest, APrinterFolderThatIsALinkIsRefused)
{
    writePrinters({"Front|Ostravel ZT-408|USB001"});
    std::filesystem::create_directories(m_root.file("elsewhere"));
    // The fixture creates tmp but not the printer folder inside it, which leaves the name free for
    // the link.
    std::filesystem::create_directory_symlink(m_root.file("elsewhere"), m_root.file("tmp/Ostravel Printer"));
    const ProgramRun r = run({"Front", "101"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("is a link"), std::string::npos) << r.errors;
    // The refusal has to come before anything is written, or the file would turn up in the link's
    // target.
    EXPECT_TRUE(std::filesystem::is_empty(m_root.file("elsewhere")));
}

} // namespace
} // namespace tq::test
