// The tqusb backend: the device list it gives CUPS, the printer a device address names, and a
// job sent through a scripted USB port library: absent, busy and vanishing printers.
#include "backend/PortJob.h"
#include "backend/TqusbDevices.h"
#include "fake/FakeTqprw.h"

#include <cups/backend.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace tq::cups {
namespace {

using spooler::UsbPrinterEntry;

// Tests the backend from its device list to a finished job. The first tests pass hand-made printer
// lists to discoveryLines and printerOf, so they need no port library. The job tests load the fake
// library, script its printers through the fake_tqprw calls and let PortJob send a file to the
// address it is given. The fake's state is global to the process, so a case has to reset it, add
// its printers and set its faults before Send. Results are read back as the exit status, the bytes
// the fake received and the text sent to the scheduler.
TEST(TqusbTest, DiscoveryListsEveryOstravelPrinterBySerial)
{
    // The make in the device id decides, not the USB vendor id: the third entry has vendor 0000
    // and is still listed. Its long key names and capitals are accepted too. The second is of
    // another make, and the last has nothing between the two # signs, so no address could tell it
    // from its like.
    const std::vector<UsbPrinterEntry> listed = {
        {0, "usb#vid_1fc9&pid_2016#SN0001#/dev/usb/lp0", "USB001", "MFG:Ostravel;MDL:ZT-408;SN:SN0001;"},
        {1, "usb#vid_04b8&pid_0005#X9#/dev/usb/lp1", "USB002", "MFG:Acme;MDL:Laser 5;"},
        {2, "usb#vid_0000&pid_0000#VP12AB34CD#/tmp/vp/zt560.sock", "USB003",
         "MANUFACTURER:OSTRAVEL;MODEL:ZT 560;SN:VP12AB34CD;"},
        {3, "usb#vid_1fc9&pid_2016##/dev/usb/lp3", "USB004", "MFG:Ostravel;MDL:ZT-408;"}, // no serial
    };
    // Each pair of raw strings joins into one line, so two lines are expected for four entries.
    // The space in "ZT 560" is escaped as %20 in the address but stays as it is in the quoted
    // fields.
    const std::vector<std::string> expected = {
        R"x(direct tqusb://Ostravel/ZT-408?serial=SN0001 "Ostravel ZT-408" "Ostravel ZT-408 (USB001)" )x"
        R"x("MFG:Ostravel;MDL:ZT-408;SN:SN0001;" "")x",
        R"x(direct tqusb://Ostravel/ZT%20560?serial=VP12AB34CD "Ostravel ZT 560" "Ostravel ZT 560 (USB003)" )x"
        R"x("MANUFACTURER:OSTRAVEL;MODEL:ZT 560;SN:VP12AB34CD;" "")x",
    };
    EXPECT_EQ(discoveryLines(listed), expected);
    EXPECT_TRUE(discoveryLines({}).empty());
}

TEST(TqusbTest, AnAddressNamesTheListedPrinterWithItsSerial)
{
    // The model is the same and the device ids are empty, so only the serial in the path can tell
    // the two apart.
    const std::vector<UsbPrinterEntry> listed = {
        {0, "usb#vid_1fc9&pid_2016#SN0001#/dev/usb/lp0", "USB001", ""},
        {1, "usb#vid_1fc9&pid_2016#SN0002#/dev/usb/lp1", "USB002", ""},
    };
    struct Case {
        const char* uri;
        std::optional<std::string> port;
    };
    // The scheme matches in any case. An unknown or absent serial names no printer; it must not
    // fall back to the first of the same model, or a job would print on the wrong one.
    const Case cases[] = {
        {"tqusb://Ostravel/ZT-408?serial=SN0002", "USB002"},     {"TQUSB://Ostravel/ZT-408?serial=SN0001", "USB001"},
        {"tqusb://Ostravel/ZT-408?serial=SN0003", std::nullopt}, {"tqusb://Ostravel/ZT-408", std::nullopt},
        {"usb://Ostravel/ZT-408?serial=SN0001", std::nullopt}, // CUPS's own backend's address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const auto printer = printerOf(c.uri, listed);
        EXPECT_EQ(printer ? std::optional<std::string>(printer->portName) : std::nullopt, c.port);
    }
    // Keys are found whatever their case: "sn" reads the SN field.
    EXPECT_EQ(deviceIdValue("MFG:Ostravel;MDL:ZT-408;SN:A1;", "sn"), "A1");
}

// The job's bytes in a file, read by the backend as from the filter before it.
class JobFile {
public:
    explicit JobFile(const std::vector<unsigned char>& bytes)
    {
        // A writable array is needed because mkstemp puts the real name over the X characters.
        char name[] = "/tmp/tq-tqusb-job-XXXXXX";
        m_fd = mkstemp(name);
        // The open descriptor keeps the file alive, so no file is left behind even if the test
        // aborts.
        unlink(name);
        EXPECT_EQ(write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        // Writing left the offset at the end; without this the backend would read an empty job.
        lseek(m_fd, 0, SEEK_SET);
    }
    ~JobFile() { close(m_fd); }
    // The descriptor stays owned by this object, which must outlive the Send that reads it.
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

TEST(TqusbTest, AJobReachesThePrinterOrComesBackWhole)
{
    auto library = spooler::UsbPortLibrary::loadFrom(TQ_FAKE_TQPRW);
    ASSERT_TRUE(library);
    // 300 KiB is three times the point where the last case's printer vanishes. The pattern repeats
    // every 256 bytes, so bytes lost or doubled in other amounts shift it and fail the comparison.
    std::vector<unsigned char> job(300 * 1024);
    for (std::size_t i = 0; i < job.size(); ++i)
        job[i] = static_cast<unsigned char>(i * 7);
    // A goneAfter of -1 means the printer stays. Entries in messages must occur somewhere in the
    // scheduler text, in any order, and those in absent must not occur.
    struct Case {
        const char* name;
        int absentListings, timeouts;
        long goneAfter;
        int status;
        std::size_t written;
        std::vector<std::string> messages;
        std::vector<std::string> absent;
    };
    // Waiting out an absent or busy printer still ends in OK with the whole job written, and the
    // reason raised is cleared again. Loss in mid-job ends in RETRY, so CUPS keeps the job and
    // sends it again from the start.
    const Case cases[] = {
        // What an earlier try of the job left on the queue goes.
        {"ready",
         0,
         0,
         -1,
         CUPS_BACKEND_OK,
         job.size(),
         {"INFO: tqusb: printing on USB002", "STATE: -offline-report"},
         {"STATE: +"}},
        {"switched on later",
         2,
         0,
         -1,
         CUPS_BACKEND_OK,
         job.size(),
         {"STATE: +offline-report", "STATE: -offline-report"},
         {}},
        {"busy for a while",
         0,
         3,
         -1,
         CUPS_BACKEND_OK,
         job.size(),
         {"STATE: +com.ostravel-busy-report", "STATE: -com.ostravel-busy-report"},
         {"STATE: +offline-report"}},
        {"switched off mid-job",
         0,
         0,
         100 * 1024,
         CUPS_BACKEND_RETRY,
         100 * 1024,
         {"STATE: +offline-report", "ERROR: tqusb: the printer went away during the job"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_tqprw_reset();
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN0001#/dev/usb/lp0", "USB001", "MFG:Ostravel;MDL:ZT-408;");
        // The job's address names this second printer, so taking the first one listed would show
        // in the port name.
        fake_tqprw_add_printer("usb#vid_1fc9&pid_2016#SN0002#/dev/usb/lp1", "USB002", "MFG:Ostravel;MDL:ZT-408;");
        fake_tqprw_absent_for(c.absentListings);
        fake_tqprw_time_out(c.timeouts);
        if (c.goneAfter >= 0)
            fake_tqprw_fail_writes_after(int(c.goneAfter));
        char* text = nullptr;
        std::size_t size = 0;
        std::FILE* channel = open_memstream(&text, &size);
        SchedulerMessages messages(channel, "tqusb");
        const volatile std::sig_atomic_t cancel = 0;
        JobFile input(job);
        PortJob sender(*library, "tqusb://Ostravel/ZT-408?serial=SN0002", messages, cancel, {50, 1});
        EXPECT_EQ(sender.Send(input.fd()), c.status);
        // The memory stream's text and size are only settled by a flush or close, so this comes
        // before they are read. Nothing may be sent through messages afterwards.
        std::fclose(channel);
        const std::string said(text, size);
        std::free(text);
        std::vector<unsigned char> written(job.size());
        EXPECT_EQ(std::size_t(fake_tqprw_written(written.data(), int(written.size()))), c.written);
        // Only the bytes that arrived are compared: in the last case the first 102400 of the job.
        EXPECT_TRUE(std::equal(written.begin(), written.begin() + long(c.written), job.begin()));
        EXPECT_EQ(fake_tqprw_open_handles(), 0) << "the printer is let go at the end";
        for (const std::string& m : c.messages)
            EXPECT_NE(said.find(m), std::string::npos) << m << " in\n" << said;
        for (const std::string& m : c.absent)
            EXPECT_EQ(said.find(m), std::string::npos) << m << " in\n" << said;
    }
}

TEST(TqusbTest, AnAddressOfAnotherKindFails)
{
    auto library = spooler::UsbPortLibrary::loadFrom(TQ_FAKE_TQPRW);
    ASSERT_TRUE(library);
    std::FILE* channel = std::tmpfile();
    SchedulerMessages messages(channel, "tqusb");
    const volatile std::sig_atomic_t cancel = 0;
    JobFile input({1, 2, 3});
    // An address of another scheme can never match a listed printer, so the result is FAILED at
    // once, not the wait or RETRY that an absent printer gets.
    EXPECT_EQ(PortJob(*library, "usb://Ostravel/ZT-408?serial=SN0002", messages, cancel).Send(input.fd()),
              CUPS_BACKEND_FAILED);
    std::fclose(channel);
}

} // namespace
} // namespace tq::cups
