/*
 * Tests the spooler against a temporary folder that holds its printers, queues and printer data,
 * with a fake USB library in place of devices. The fixture writes a printer list and plugs in two
 * printers; tests then open a printer, send a raw job or set a value, and look at three places:
 * the bytes the library received, the files in the folder and the job list. A job that cannot be
 * delivered is still accepted and stays as a file in the queue, so success of a print call and
 * delivery are checked apart. Write failures are switched on and off in the fake library to move
 * jobs between the two.
 */
#include "SpoolerTestSupport.h"

#include "profile/Profile.h"
#include "spooler/Spooler.h"

#include <cstring>
#include <sys/stat.h>

namespace tq::spooler::test {
namespace {

// Each section stands for one way to find a port: by USB port name, by device path, by the serial
// inside that path, as a parallel port or as a file. Attributes are read as hexadecimal with or
// without 0x, so 440 means 0x440. The name with a slash is there because printer names become file
// and folder names.
const char* kPrinters =
    "[ZT-408 Office]\r\nDriver=Ostravel ZT-408\r\nPort=USB001\r\nAttributes=0\r\n"
    "[Stale USB]\r\nDriver=Ostravel ZT-408\r\nPort=USB002\r\nAttributes=0x40\r\n"
    "[Pinned]\r\nDriver=ZT-408\r\nPort=USB007\r\nDevice=usb#vid_1fc9&pid_2016#SN2#/dev/usb/lp1\r\n"
    "[Replugged]\r\nDriver=ZT-408\r\nPort=USB007\r\nDevice=usb#vid_1fc9&pid_2016#SN2#/dev/usb/lp6\r\n"
    "[Gone]\r\nDriver=ZT-408\r\nPort=USB001\r\nDevice=usb#vid_1fc9&pid_2016#SN9#/dev/usb/lp0\r\n"
    "[Parallel]\r\nDriver=Ostravel ZT-420\r\nPort=LPT1:\r\nAttributes=440\r\n"
    "[Stream]\r\nDriver=Ostravel ZT-408\r\nPort=out/stream.prn\r\n"
    "[Lost]\r\nDriver=Ostravel ZT-408\r\nPort=/nonexistent-dir/stream.prn\r\n"
    "[Office/Upstairs]\r\nDriver=Ostravel ZT-408\r\nPort=LPT2:\r\n";

class Spooler : public SpoolFolderTest {
protected:
    void SetUp() override
    {
        SpoolFolderTest::SetUp();
        writePrinters(kPrinters);
        // SN1 is on USB001 and SN2 on USB003. No section names USB003, so a result of USB003 can
        // only come from following the device.
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN1#/dev/usb/lp0", "USB001", "MFG:Ostravel;MDL:ZT-408;");
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN2#/dev/usb/lp1", "USB003", "MFG:Ostravel;MDL:ZT-408;");
    }

    // Sends one job and reports whether the spooler accepted all its bytes. True does not mean
    // delivered: a job left waiting in the queue also returns true, so tests look at jobsOf or the
    // port as well.
    static bool printRaw(const char* printer, std::string_view bytes, const char* document)
    {
        ScopedPrinter p(printer, PRINTER_ACCESS_USE);
        if (!p || !startDocPrinter(p.get(), {document, "", "RAW"}) || !startPagePrinter(p.get()))
            return false;
        std::uint32_t written = 0;
        // The result is kept rather than returned at once, so that the page and the document are
        // still ended after a failed write.
        bool ok = writePrinter(p.get(), bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written) &&
                  written == bytes.size();
        return endPagePrinter(p.get()) && endDocPrinter(p.get()) && ok;
    }

    std::vector<JobInfo1> jobsOf(const char* printer)
    {
        ScopedPrinter p(printer, PRINTER_ACCESS_USE);
        std::vector<JobInfo1> jobs;
        // Lists at most ten jobs, enough for these tests, which queue no more than three on a
        // printer.
        EXPECT_TRUE(enumJobs(p.get(), 0, 10, jobs));
        return jobs;
    }
};

TEST_F(Spooler, PrintersAreFoundByNameWithoutRegardToCase)
{
    ScopedPrinter p("zt-408 office", PRINTER_ACCESS_USE);
    ASSERT_TRUE(p);
    auto info = getPrinter2(p.get());
    ASSERT_TRUE(info);
    // The name comes back as the list spells it, not as the caller typed it.
    EXPECT_EQ(info->printerName, "ZT-408 Office");
    EXPECT_EQ(info->driverName, "Ostravel ZT-408");
    EXPECT_EQ(info->portName, "USB001");

    EXPECT_EQ(openPrinter("No Such Printer"), nullptr);

    // The empty name is the print server: it opens, but has no information and no jobs.
    ScopedPrinter server("", PRINTER_ACCESS_USE);
    ASSERT_TRUE(server);
    EXPECT_FALSE(getPrinter2(server.get()));
    // Starts with one entry so that the empty list afterwards shows that enumJobs cleared it.
    std::vector<JobInfo1> jobs{JobInfo1{}};
    EXPECT_TRUE(enumJobs(server.get(), 0, 10, jobs));
    EXPECT_TRUE(jobs.empty());
}

TEST_F(Spooler, WorkOfflineFollowsTheUsbListingAndStoredAttributesOtherwise)
{
    struct Case {
        const char* printer;
        std::uint32_t attributes;
    };
    // The offline bit is worked out for USB ports and added to what is stored: "Stale USB" keeps
    // its 0x40 and gains the bit. Ports of other kinds give back the stored value unchanged.
    const Case cases[] = {
        {"ZT-408 Office", 0},                                 // USB001 listed
        {"Stale USB", 0x40 | PRINTER_ATTRIBUTE_WORK_OFFLINE}, // USB002 not listed
        {"Pinned", 0},                                        // found by its device path
        {"Replugged", 0},                                     // its serial on another node
        // Its device is not listed: offline, though another printer is on its port name.
        {"Gone", PRINTER_ATTRIBUTE_WORK_OFFLINE},
        {"Parallel", 0x440}, // not a USB port: as stored
        {"Stream", 0},
    };
    for (const auto& c : cases) {
        ScopedPrinter p(c.printer, PRINTER_ACCESS_USE);
        auto info = getPrinter2(p.get());
        ASSERT_TRUE(info) << c.printer;
        EXPECT_EQ(info->attributes, c.attributes) << c.printer;
    }
    // A printer named by its device is on the port its device has now.
    for (const char* pinned : {"Pinned", "Replugged"}) {
        ScopedPrinter p(pinned, PRINTER_ACCESS_USE);
        // Both sections say USB007, and "Replugged" also names node lp6 while SN2 is on lp1, so
        // the serial decides and the stored port name is overridden.
        EXPECT_EQ(getPrinter2(p.get())->portName, "USB003") << pinned;
    }
    // Without the port library no USB port is listed.
    setenv("TQ_TQPRW_LIBRARY", "/nonexistent/libTQP_RW.so", 1);
    ScopedPrinter p("ZT-408 Office", PRINTER_ACCESS_USE);
    // USB001 was found earlier in this test, so the library path is taken from the environment
    // again and not kept from the first use. SetUp puts the fake library back for the next test.
    EXPECT_EQ(getPrinter2(p.get())->attributes, PRINTER_ATTRIBUTE_WORK_OFFLINE);
}

TEST_F(Spooler, DriverDirectoryAndDriverInfoPointAtTheModelsSettingsFile)
{
    EXPECT_EQ(getPrinterDriverDirectory(), (m_dir / "drivers").string());
    struct Case {
        const char* printer;
        const char* dataFile;
    };
    // The driver name gives the same model with or without its leading word, so "Pinned" and
    // "ZT-408 Office" share one settings file.
    for (const Case& c : {Case{"ZT-408 Office", "ZT-408_Settings.Dat"}, Case{"Pinned", "ZT-408_Settings.Dat"},
                          Case{"Parallel", "ZT-420_Settings.Dat"}}) {
        ScopedPrinter p(c.printer, PRINTER_ACCESS_USE);
        DriverInfo2 info;
        ASSERT_TRUE(getPrinterDriver(p.get(), info));
        EXPECT_EQ(info.dataFile, (m_dir / "drivers/3" / c.dataFile).string());
        EXPECT_TRUE(info.configFile.empty());
    }
}

TEST_F(Spooler, DriverInfoOfAModelWithSlashesStaysInTheDriverDirectory)
{
    writePrinters("[Climber]\nDriver=Ostravel ../../../tmp/planted\nPort=USB001\n");
    ScopedPrinter p("Climber", PRINTER_ACCESS_USE);
    DriverInfo2 info;
    ASSERT_TRUE(getPrinterDriver(p.get(), info));
    // Each slash becomes %2F and the leading dot %2E, which leaves one plain file name. The other
    // dots can stay, since ".." only climbs when it is a whole path part.
    EXPECT_EQ(info.dataFile, (m_dir / "drivers/3" / "%2E.%2F..%2F..%2Ftmp%2Fplanted_Settings.Dat").string());
}

TEST_F(Spooler, JobsAreListedInQueueOrderAndSlicedByFirstAndCount)
{
    // Written out of order, and with ids that sort differently as text: "12" comes before "3" as
    // text but after it as a number.
    writeFile("queue/ZT-408 Office/12-Print test.job", "b");
    writeFile("queue/ZT-408 Office/3-Printer setting job.job", "a");
    writeFile("queue/ZT-408 Office/dropped by hand", "c");
    auto jobs = jobsOf("ZT-408 Office");
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].jobId, 3u);
    EXPECT_EQ(jobs[0].document, "Printer setting job");
    EXPECT_EQ(jobs[1].jobId, 12u);
    // A file without an id is still listed, after the numbered ones, with its whole name as the
    // document.
    EXPECT_EQ(jobs[2].document, "dropped by hand");
    EXPECT_EQ(jobs[2].position, 3u);

    ScopedPrinter p("ZT-408 Office", PRINTER_ACCESS_USE);
    std::vector<JobInfo1> some;
    // The first index counts from 0 while position counts from 1, so first 1 and count 1 give the
    // second job, number 12.
    ASSERT_TRUE(enumJobs(p.get(), 1, 1, some));
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].jobId, 12u);
    EXPECT_EQ(getPrinter2(p.get())->jobs, 3u);
    EXPECT_TRUE(jobsOf("Parallel").empty());
}

TEST_F(Spooler, PrinterDataRoundTripsAndTextIsStoredAsUtf16Hex)
{
    const std::string text = tq::profile::utf8ToUtf16le("2017/08/09 10:10:33 0");
    // A view into text, which has to outlive it. The 21 characters make 42 bytes, with no
    // terminator added.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    {
        ScopedPrinter admin("Office/Upstairs", PRINTER_ALL_ACCESS);
        ASSERT_TRUE(admin);
        ASSERT_EQ(setPrinterData(admin.get(), "TimeData", REG_SZ, bytes), ERROR_SUCCESS);
        std::uint8_t one[4] = {1, 0, 0, 0};
        ASSERT_EQ(setPrinterData(admin.get(), "Counter", REG_DWORD, one), ERROR_SUCCESS);
    }
    // The "/" of the printer name stays inside data/.
    auto file = m_dir / "data" / "Office%2FUpstairs.ini";
    ASSERT_TRUE(std::filesystem::exists(file));
    auto ini = tq::profile::ProfileFile::load(file.string());
    // Text is stored as bare hex of its UTF-16 bytes: "2017" is 32 00 30 00 31 00 37 00.
    EXPECT_EQ(ini.readString("PrinterData", "TimeData").substr(0, 16), "3200300031003700");
    // Other types carry their type number in front; REG_DWORD is 4, followed by the four bytes in
    // memory order.
    EXPECT_EQ(ini.readString("PrinterData", "Counter"), "4:01000000");

    ScopedPrinter p("Office/Upstairs", PRINTER_ACCESS_USE);
    std::uint8_t buffer[100] = {};
    std::uint32_t type = 0, needed = 0;
    ASSERT_EQ(getPrinterData(p.get(), "TimeData", &type, buffer, &needed), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    ASSERT_EQ(needed, 42u);
    EXPECT_EQ(std::memcmp(buffer, text.data(), 42), 0);

    ASSERT_EQ(getPrinterData(p.get(), "Counter", &type, buffer, &needed), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(needed, 4u);

    // One byte too few is refused, and needed still tells the full size, so a caller can retry
    // with a buffer that fits.
    EXPECT_EQ(getPrinterData(p.get(), "TimeData", &type, std::span(buffer, 41), &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, 42u);
    EXPECT_EQ(getPrinterData(p.get(), "Missing", &type, buffer, &needed), ERROR_FILE_NOT_FOUND);
    // Changing data needs the administer right; names the file cannot hold are refused.
    EXPECT_EQ(setPrinterData(p.get(), "TimeData", REG_SZ, bytes), ERROR_ACCESS_DENIED);
    ScopedPrinter admin("Office/Upstairs", PRINTER_ALL_ACCESS);
    EXPECT_EQ(setPrinterData(admin.get(), "a=b", REG_SZ, bytes), ERROR_INVALID_PARAMETER);
    std::vector<std::uint8_t> huge(4096);
    EXPECT_EQ(setPrinterData(admin.get(), "Huge", REG_BINARY, huge), ERROR_INVALID_PARAMETER);
}

// A value set in a printer data file that is not plain UTF-8 reads back, and a set that could
// not stick is reported as a failure instead of success.
TEST_F(Spooler, PrinterDataSetInAFileOfAnyEncodingReadsBack)
{
    // In the last case the FF keeps the whole file from being read as UTF-8, so C3 A9 counts as
    // two characters. Setting TimeData would remove the FF, and Old would then read back as one
    // different character; the set is refused instead.
    struct Case {
        const char* name;
        std::string file;
        std::uint32_t result;
    } cases[] = {
        {"UnmappableByteBeforeUtf16Mark", "\x81\xFF\xFE", ERROR_SUCCESS},
        {"Utf8MarkBeforeAnsiText", "\xEF\xBB\xBF\xFF\xFE\r\n[PrinterData]\r\nOld=41\r\n", ERROR_SUCCESS},
        // Replacing the one byte that is not UTF-8 would make C3 A9 read as UTF-8.
        {"WouldTurnIntoUtf8", "[PrinterData]\r\nOld=\xC3\xA9\r\nTimeData=\xFF\r\n", ERROR_WRITE_FAULT},
    };
    const std::uint8_t value[2] = {0x32, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("data/Stream.ini", c.file);
        {
            ScopedPrinter admin("Stream", PRINTER_ALL_ACCESS);
            EXPECT_EQ(setPrinterData(admin.get(), "TimeData", REG_SZ, value), c.result);
        }
        // Reads through a second handle with use access only, after the administering one is
        // closed.
        ScopedPrinter p("Stream", PRINTER_ACCESS_USE);
        std::uint8_t buffer[8] = {};
        std::uint32_t type = 0, needed = 0;
        const std::uint32_t got = getPrinterData(p.get(), "TimeData", &type, buffer, &needed);
        if (c.result == ERROR_SUCCESS) {
            ASSERT_EQ(got, ERROR_SUCCESS);
            EXPECT_EQ(needed, 2u);
            EXPECT_EQ(std::memcmp(buffer, value, 2), 0);
        } else {
            // A refused set leaves the file as it was, byte for byte.
            EXPECT_EQ(readFile(m_dir / "data/Stream.ini"), c.file);
        }
    }
}

TEST_F(Spooler, RawJobGoesToItsFilePortAtOnce)
{
    // The old contents are longer than the eight job bytes, so a port file that was not emptied
    // first would show a leftover tail. This also creates the out folder, which the port needs.
    writeFile("out/stream.prn", "old contents of the stream file");
    ASSERT_TRUE(printRaw("Stream", std::string_view("\x1B\x1D\x1E\x05\x01\x1B\x1D\x1F", 8), "Printer setting job"));
    EXPECT_EQ(readFile(m_dir / "out/stream.prn"), std::string("\x1B\x1D\x1E\x05\x01\x1B\x1D\x1F", 8));
    EXPECT_TRUE(jobsOf("Stream").empty());
}

TEST_F(Spooler, RawJobGoesToItsUsbPortThroughThePortLibrary)
{
    std::string big(150000, 'x'); // more than one write of the port library
    // Different first and last bytes make a lost or swapped piece at either end visible among the
    // equal ones.
    big[0] = 'A';
    big.back() = 'Z';
    ASSERT_TRUE(printRaw("ZT-408 Office", big, "Print test"));
    auto bytes = written();
    EXPECT_EQ(bytes.size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print 150000 characters.
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == big);
    EXPECT_EQ(fake_tqprw_open_handles(), 0);
    EXPECT_TRUE(jobsOf("ZT-408 Office").empty());
}

TEST_F(Spooler, RawJobWaitsInTheQueueWhenThePortCannotTakeIt)
{
    struct Case {
        const char* printer;
        bool failWrites;
    };
    // Four reasons to wait: a port that is neither USB nor a file, a USB port that is not listed,
    // a file in a folder that does not exist, and a listed printer whose writes fail.
    for (const Case& c :
         {Case{"Parallel", false}, Case{"Stale USB", false}, Case{"Lost", false}, Case{"ZT-408 Office", true}}) {
        fake_tqprw_fail_writes(c.failWrites);
        ASSERT_TRUE(printRaw(c.printer, "payload", "Printer setting job")) << c.printer;
        auto jobs = jobsOf(c.printer);
        ASSERT_EQ(jobs.size(), 1u) << c.printer;
        EXPECT_EQ(jobs[0].document, "Printer setting job");
        // Ids count separately for each printer, so each of these queues starts at 1.
        EXPECT_EQ(jobs[0].jobId, 1u);
    }
    // The waiting job keeps the bytes; the next job gets the next id.
    ASSERT_TRUE(printRaw("Parallel", "second", "Print test"));
    auto jobs = jobsOf("Parallel");
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].jobId, 2u);
    // The file name holds the id and the document name, which is how the job list gets them back.
    EXPECT_EQ(readFile(m_dir / "queue/Parallel/1-Printer setting job.job"), "payload");
}

// A file port never writes outside the spool folder or through a planted link; the job then
// waits in the queue. Under umask 000 every folder and file the spooler makes is the user's.
TEST_F(Spooler, FilePortsStayInTheirFolderAndFollowNoLink)
{
    // With no umask to take rights away, the modes checked below can only come from the spooler
    // itself.
    const mode_t old = ::umask(0);
    writeFile("../outside-target", "precious");
    writeFile("elsewhere/target", "precious");
    std::filesystem::create_symlink(m_dir / "elsewhere/target", m_dir / "planted.prn");
    std::filesystem::create_directory_symlink(m_dir / "elsewhere", m_dir / "linkdir");
    writePrinters("[Outside]\r\nPort=../outside-target\r\n[Planted]\r\nPort=./planted.prn\r\n"
                  "[Absolute]\r\nPort=" +
                  (m_dir / "planted.prn").string() +
                  "\r\n"
                  "[Through]\r\nPort=linkdir/target\r\n[Fresh]\r\nPort=./fresh.prn\r\n");
    // The ports try a climb with "..", a link as the file itself, the same link by its absolute
    // path, and a link in the folder part. Each job is accepted but stays in the queue.
    for (const char* printer : {"Outside", "Planted", "Absolute", "Through"}) {
        SCOPED_TRACE(printer);
        ASSERT_TRUE(printRaw(printer, "job bytes", "Printer setting job"));
        EXPECT_EQ(jobsOf(printer).size(), 1u) << "the job waits";
    }
    EXPECT_EQ(readFile(m_dir / "../outside-target"), "precious");
    EXPECT_EQ(readFile(m_dir / "elsewhere/target"), "precious");

    // The same kind of relative path without a link is written, so the refusals above are due to
    // the links and the climb.
    ASSERT_TRUE(printRaw("Fresh", "job bytes", "Print test"));
    EXPECT_EQ(readFile(m_dir / "fresh.prn"), "job bytes");
    {
        ScopedPrinter admin("Fresh", PRINTER_ALL_ACCESS);
        const std::uint8_t value[2] = {0x31, 0};
        ASSERT_EQ(setPrinterData(admin.get(), "TimeData", REG_SZ, value), ERROR_SUCCESS);
    }
    ::umask(old);
    struct Expect {
        const char* path;
        unsigned mode;
    } modes[] = {
        {"fresh.prn", 0600}, {"queue", 0700}, {"queue/Outside", 0700}, {"data", 0700}, {"data/Fresh.ini", 0600}};
    for (const Expect& e : modes) {
        // lstat looks at the entry itself and not at what a link points to; the mask then drops
        // the file type and keeps the permission bits.
        struct stat st {};
        ASSERT_EQ(::lstat((m_dir / e.path).c_str(), &st), 0) << e.path;
        EXPECT_EQ(st.st_mode & 07777, e.mode) << e.path;
    }
    // It lies beside the spool folder and not inside it, so it is removed by hand.
    std::filesystem::remove(m_dir / "../outside-target");
}

// A raw job is delivered whole or kept and told as waiting; waiting jobs go out in queue order
// when the printer takes bytes again, with the next job or the port component's next use.
TEST_F(Spooler, WaitingJobsGoOutWholeAndInOrderWhenThePrinterIsBack)
{
    // Like printRaw without the page calls, but it also tells whether the job was left waiting.
    // That is asked on the same handle and only after endDocPrinter, when the attempt to deliver
    // has been made.
    const auto send = [](std::string_view bytes, bool& waiting) {
        ScopedPrinter p("ZT-408 Office", PRINTER_ACCESS_USE);
        std::uint32_t written = 0;
        bool ok = startDocPrinter(p.get(), {"Print test", "", "RAW"}) != 0 &&
                  writePrinter(p.get(), bytes.data(), std::uint32_t(bytes.size()), &written) && endDocPrinter(p.get());
        waiting = lastJobWaiting(p.get());
        return ok;
    };
    const auto sent = [this] {
        auto bytes = written();
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string big(200000, 'b'); // several writes of the port library
    struct Step {
        const char* what;
        int printerTakes; // bytes the printer takes before it goes away; -1 all
        std::string job;  // empty: the port component is used instead
        bool waiting;
        // The fake library is not reset between steps, so this is everything received since the
        // start. After the last step that is 16 bytes of the small jobs, 70000 of the broken
        // attempt and 200000 of the full one: a job that broke off is sent again from its first
        // byte, not continued.
        std::string sentSoFar;
        std::size_t queued;
    };
    const Step steps[] = {
        {"printer away: the job waits", 0, "first", true, "", 1},
        {"a later job waits behind it", 0, "second", true, "", 2},
        // The printer vanishes inside the big job: it is kept whole for the next time.
        {"printer back: both go out in order", -1, "third", false, "firstsecondthird", 0},
        {"printer lost inside a job", 70000, big, true, "firstsecondthird" + big.substr(0, 70000), 1},
        {"the port component's next use sends it again whole", -1, "", false,
         "firstsecondthird" + big.substr(0, 70000) + big, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.printerTakes >= 0)
            fake_tqprw_fail_writes_after(s.printerTakes);
        else
            fake_tqprw_fail_writes(false);
        if (s.job.empty()) {
            ScopedPrinter p("ZT-408 Office", PRINTER_ALL_ACCESS);
            std::uint8_t value[4] = {};
            std::uint32_t type = 0, needed = 0;
            // This test makes no block, so the answer is not checked; the use of the port
            // component alone has to send the waiting jobs.
            getPrinterData(p.get(), "Session\\1\\TQPRW_APP1", &type, value, &needed);
        } else {
            bool waiting = false;
            ASSERT_TRUE(send(s.job, waiting));
            EXPECT_EQ(waiting, s.waiting);
        }
        EXPECT_TRUE(sent() == s.sentSoFar) << sent().size() << " bytes sent";
        EXPECT_EQ(jobsOf("ZT-408 Office").size(), s.queued);
    }
}

TEST_F(Spooler, WaitingJobsAreCancelledOrRetriedByJobControl)
{
    fake_tqprw_fail_writes(true);
    // The jobs get the ids 1, 2 and 3, which the calls below rely on.
    for (const char* job : {"one", "two", "three"})
        ASSERT_TRUE(printRaw("ZT-408 Office", job, "Print test"));
    ScopedPrinter p("ZT-408 Office", PRINTER_ACCESS_USE);
    EXPECT_TRUE(setJob(p.get(), 2, JOB_CONTROL_DELETE));
    EXPECT_FALSE(setJob(p.get(), 2, JOB_CONTROL_DELETE)); // gone
    EXPECT_FALSE(setJob(p.get(), 9, JOB_CONTROL_DELETE));
    // An unknown command is refused and leaves job 1 in the queue, as the count of two below
    // confirms.
    EXPECT_FALSE(setJob(p.get(), 1, 99));
    EXPECT_FALSE(setJob(p.get(), 0, JOB_CONTROL_RESTART)); // the printer is still away
    ASSERT_EQ(jobsOf("ZT-408 Office").size(), 2u);
    fake_tqprw_fail_writes(false);
    // Id 0 addresses the whole queue. The failed restart before kept both jobs, so this one sends
    // "one" and "three" in queue order, without the deleted "two".
    EXPECT_TRUE(setJob(p.get(), 0, JOB_CONTROL_RESTART));
    auto bytes = written();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "onethree");
    EXPECT_TRUE(jobsOf("ZT-408 Office").empty());
}

TEST_F(Spooler, WritesOutsideADocumentFail)
{
    ScopedPrinter p("Stream", PRINTER_ACCESS_USE);
    // Starts at 7 to show that a failed write sets the count to 0 instead of leaving it alone.
    std::uint32_t written = 7;
    EXPECT_FALSE(writePrinter(p.get(), "x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(endDocPrinter(p.get()));
    ASSERT_NE(startDocPrinter(p.get(), {"one", "", "RAW"}), 0u);
    // A handle holds one document at a time. The refused start returns 0 and leaves the first
    // document open, so it can still be ended.
    EXPECT_EQ(startDocPrinter(p.get(), {"two", "", "RAW"}), 0u);
    EXPECT_TRUE(endDocPrinter(p.get()));
}

TEST_F(Spooler, FormsComeFromTheBuiltInTable)
{
    ScopedPrinter p("Stream", PRINTER_ACCESS_USE);
    FormInfo1 form;
    ASSERT_TRUE(getForm(p.get(), "a4", form));
    EXPECT_EQ(form.name, "A4");
    // Sizes are in thousandths of a millimetre: 210000 is 210 mm.
    EXPECT_EQ(form.width, 210000);
    EXPECT_EQ(form.height, 297000);
    EXPECT_FALSE(getForm(p.get(), "A3", form));
    EXPECT_FALSE(getForm(nullptr, "A4", form));

    std::vector<FormInfo1> forms;
    ASSERT_TRUE(enumForms(p.get(), forms));
    for (const char* name : {"A4", "A5", "B5 (JIS)", "Letter", "Legal"})
        EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [&](const FormInfo1& f) { return f.name == name; }))
            << name;
    for (const auto& f : forms) {
        EXPECT_GT(f.width, 0) << f.name;
        // The printable area reaches the right and bottom edges of the sheet, so the forms carry
        // no margin there.
        EXPECT_EQ(f.imageableRight, f.width) << f.name;
        EXPECT_EQ(f.imageableBottom, f.height) << f.name;
    }
}

TEST_F(Spooler, CupsBackendAsksCupsForPrintersButKeepsTheDriverDirectory)
{
    // The backend is chosen from the environment when a printer is opened, so the list written by
    // SetUp is not consulted from here on. The driver directory still comes from the spool folder.
    setenv("TQ_SPOOLER", "cups", 1);
    // Known to the spool folder, not to CUPS (whether or not a CUPS server runs here).
    EXPECT_EQ(openPrinter("ZT-408 Office"), nullptr);
    EXPECT_EQ(getPrinterDriverDirectory(), (m_dir / "drivers").string());
    // The environment belongs to the whole process and would carry over to tests that do not use
    // this fixture.
    unsetenv("TQ_SPOOLER");
}

} // namespace
} // namespace tq::spooler::test
