/*
 * Tests the USB port library at two levels. The PrinterList tests call the listing code directly
 * on temporary folders that imitate the device nodes, the sysfs class tree and the socket folder.
 * The TqpRwLibrary tests load the built shared library and call its exported functions through
 * looked-up pointers, with one FakePrinter answering on a socket. In both, a printer must be on
 * its socket before the listing runs, since the tests expect just the sockets that answer to be
 * listed.
 */
#include "support/FakePrinter.h"
#include "PrinterList.h"
#include "support/TempDir.h"
#include "TqpRw.h"
#include "device/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tq::test::FakePrinter;
using tq::test::TempDir;

namespace {

// Creates missing parent folders first, so a test can write a deep sysfs path in one call.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A socket file whose printer has gone: bound, never listened on.
void leaveStaleSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, so that the copy below, which stops one byte short of the array, leaves a
    // terminated path even when the text is cut.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A failed assertion here leaves just this helper, and the calling test runs on with the
    // failure recorded.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// The library as the programs bind it: by name, from the build's bin folder.
struct Library {
    void* handle = nullptr;
    tqprw::USBPrintRefreshFn refresh = nullptr;
    tqprw::GetUSBPrintFileNameFn fileName = nullptr;
    tqprw::GetUSBHWIDFn hwid = nullptr;
    tqprw::OpenPrinterUSBPortFn open = nullptr;
    tqprw::WritePortFn write = nullptr;
    tqprw::ReadPortFn read = nullptr;
    tqprw::CloseUSBPortFn close = nullptr;

    Library()
    {
        // TQ_BIN_DIR names the folder when set; without it the library is looked for beside the
        // running test program.
        const char* bin = std::getenv("TQ_BIN_DIR");
        const fs::path folder = bin ? fs::path(bin) : fs::read_symlink("/proc/self/exe").parent_path();
        const std::string path = (folder / tqprw::kLibraryFileName).string();
        // RTLD_NOW makes an unresolved symbol fail the load here and not at a later call;
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the tests reach them
        // through dlsym alone.
        handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        refresh = reinterpret_cast<tqprw::USBPrintRefreshFn>(::dlsym(handle, "USBPrintRefresh"));
        fileName = reinterpret_cast<tqprw::GetUSBPrintFileNameFn>(::dlsym(handle, "GetUSBPrintFileName"));
        hwid = reinterpret_cast<tqprw::GetUSBHWIDFn>(::dlsym(handle, "GetUSBHWID"));
        open = reinterpret_cast<tqprw::OpenPrinterUSBPortFn>(::dlsym(handle, "OpenPrinterUSBPort"));
        write = reinterpret_cast<tqprw::WritePortFn>(::dlsym(handle, "WritePort"));
        read = reinterpret_cast<tqprw::ReadPortFn>(::dlsym(handle, "ReadPort"));
        close = reinterpret_cast<tqprw::CloseUSBPortFn>(::dlsym(handle, "CloseUSBPort"));
    }
    ~Library()
    {
        if (handle)
            ::dlclose(handle);
    }
    // False both when the library did not load, since the pointers then stay null, and when one of
    // the seven names was not found.
    bool complete() const { return refresh && fileName && hwid && open && write && read && close; }
};

} // namespace

TEST(PrinterList, UsblpNodesInNumberOrderThenLiveSocketsByName)
{
    TempDir dir;
    const fs::path root = dir.path();
    // Text order would put lp10 before lp2, so the expected order proves a sort by number. The
    // names hiddev0 and lpx must be left out.
    for (const char* node : {"lp10", "lp0", "lp2", "hiddev0", "lpx"})
        writeFile(root / "dev" / node, "");
    // lp0 as sysfs shows it: the class entry links to the printer interface of a USB device.
    const fs::path usbDevice = root / "sys/devices/usb1/1-1";
    writeFile(usbDevice / "idVendor", "04b8\n");
    writeFile(usbDevice / "idProduct", "0a1f\n");
    // The '#' separates the fields of a device path, so the serial is expected as X_Y1.
    writeFile(usbDevice / "serial", "X#Y1\n");
    writeFile(usbDevice / "1-1:1.0/ieee1284_id", "MFG:Acme;MDL:X1;\n");
    fs::create_directories(root / "class/lp0");
    fs::create_symlink(usbDevice / "1-1:1.0", root / "class/lp0/device");

    const fs::path sockets = root / "vp";
    fs::create_directories(sockets);
    // Started before a.sock, so the order of creation cannot pass for the order by name. Its id
    // has no SN, and the expected path carries b_ in the serial's place.
    FakePrinter second((sockets / "b.sock").string());
    second.setDeviceId("MFG:Ostravel;MDL:ZT-408;");
    FakePrinter first((sockets / "a.sock").string());
    first.setDeviceId("MFG:Ostravel;MDL:ZT-408;SN:VP01;");
    // Its name sorts ahead of a.sock; were it listed, it would take the fourth place and shift
    // both live printers.
    leaveStaleSocket((sockets / "0stale.sock").string());
    writeFile(sockets / "notes.txt", "not a printer");

    const auto printers = tqprw::listPrinters({(root / "dev").string(), (root / "class").string(), sockets.string()});
    ASSERT_EQ(printers.size(), 5u);
    const std::string dev = (root / "dev").string();
    const std::vector<std::string> paths{
        "usb#vid_04b8&pid_0a1f#X_Y1#" + dev + "/lp0",
        "usb#vid_0000&pid_0000#lp2#" + dev + "/lp2",
        "usb#vid_0000&pid_0000#lp10#" + dev + "/lp10",
        "usb#vid_1209&pid_0001#VP01#" + (sockets / "a.sock").string(),
        "usb#vid_1209&pid_0001#b_#" + (sockets / "b.sock").string(),
    };
    for (std::size_t i = 0; i < printers.size(); ++i) {
        EXPECT_EQ(printers[i].devicePath, paths[i]);
        EXPECT_EQ(printers[i].portName, "USB00" + std::to_string(i + 1));
    }
    EXPECT_EQ(printers[0].deviceId, "MFG:Acme;MDL:X1;");
    // The node lp2 has no class entry: it is still listed, with an empty id and zeros for vendor
    // and product.
    EXPECT_EQ(printers[1].deviceId, "");
    EXPECT_EQ(printers[3].deviceId, "MFG:Ostravel;MDL:ZT-408;SN:VP01;");
}

TEST(PrinterList, DeviceIdFields)
{
    EXPECT_EQ(tqprw::deviceIdField("MFG:Acme;MDL:X1;SN:7;", "SN"), "7");
    // The key must match a whole field name, so XSN is passed over, and the last field needs no
    // closing semicolon.
    EXPECT_EQ(tqprw::deviceIdField("MFG:Acme;XSN:1;SN:2", "SN"), "2");
    EXPECT_EQ(tqprw::deviceIdField("MFG:Acme;", "SN"), "");
    // An empty value reads the same as a missing field.
    EXPECT_EQ(tqprw::deviceIdField("SN:;MFG:A", "SN"), "");
}

// Gives each test the loaded library and one live printer in a socket folder of its own. Members
// are destroyed in reverse order: the library is unloaded first, then the printer goes, and the
// folder last.
class TqpRwLibrary : public ::testing::Test {
protected:
    TempDir m_dir;
    std::unique_ptr<FakePrinter> m_printer;
    Library m_lib;
    int m_first = 0; // listing index of our printer, after any real usblp printers

    void SetUp() override
    {
        ASSERT_TRUE(m_lib.complete()) << ::dlerror();
        ::setenv("TQ_VPRINTER_DIR", m_dir.path().c_str(), 1);
        m_printer = std::make_unique<FakePrinter>(m_dir.file("vp1.sock"));
        m_printer->setDeviceId("MFG:Ostravel;MDL:ZT-408;SN:VP01;");
        const int n = m_lib.refresh();
        ASSERT_GE(n, 1);
        // Sockets come after usblp nodes and ours is the only one, so it is last. With two real
        // printers attached, n is 3, the listing index is 2 and the open number 3.
        m_first = n - 1;
    }
    void TearDown() override { ::unsetenv("TQ_VPRINTER_DIR"); }
};

TEST_F(TqpRwLibrary, ListingTextsFitTheirBuffers)
{
    char path[1024] = {};
    std::uint32_t size = sizeof path;
    EXPECT_TRUE(m_lib.fileName(m_first, path, &size));
    const std::string expected = "usb#vid_1209&pid_0001#VP01#" + m_dir.file("vp1.sock");
    EXPECT_EQ(std::string(path), expected);

    // Room for 7 characters and the terminator: the call still succeeds, and size comes back as
    // the room the whole path needs.
    char small[8];
    size = sizeof small;
    EXPECT_TRUE(m_lib.fileName(m_first, small, &size));
    EXPECT_EQ(std::string(small), expected.substr(0, 7));
    EXPECT_EQ(size, expected.size() + 1);

    char port[1024] = {};
    char id[1024] = {};
    EXPECT_TRUE(m_lib.hwid(m_first, port, sizeof port, id, sizeof id));
    EXPECT_EQ(std::string(port), "USB00" + std::to_string(m_first + 1));
    EXPECT_EQ(std::string(id), "MFG:Ostravel;MDL:ZT-408;SN:VP01;");
    char shortId[5];
    EXPECT_TRUE(m_lib.hwid(m_first, port, sizeof port, shortId, sizeof shortId));
    EXPECT_EQ(std::string(shortId), "MFG:");

    // Our printer is the last of the list, so the index after it is already outside.
    for (int outside : {-1, m_first + 1}) {
        // Set again on each pass, because the call takes the buffer's room from size and may write
        // to it.
        size = sizeof path;
        EXPECT_FALSE(m_lib.fileName(outside, path, &size));
        EXPECT_FALSE(m_lib.hwid(outside, port, sizeof port, id, sizeof id));
    }
}

TEST_F(TqpRwLibrary, OpenWriteReadCloseWithTheCallersLastError)
{
    // Open numbers start at 1, which makes 0 too low; m_first + 1 is the last one that works.
    for (int outside : {0, m_first + 2})
        EXPECT_EQ(m_lib.open(outside), tqprw::kOpenFailed);

    // Echoes the written bytes with one more behind them: 8 bytes go out, 9 come back, and the '!'
    // is at position 8.
    m_printer->setReply(
        [](const std::string& written) { return FakePrinter::Reply{FakePrinter::data(written + "!")}; });
    const std::intptr_t port = m_lib.open(m_first + 1);
    ASSERT_NE(port, tqprw::kOpenFailed);
    const unsigned char bytes[] = {0x1B, 0x1D, 0x1E, 0x12, 0x09, 0x1B, 0x1D, 0x1F};
    EXPECT_EQ(m_lib.write(port, bytes, sizeof bytes, 2000), static_cast<int>(sizeof bytes));

    unsigned char reply[64];
    // Cleared beforehand, so the check after the read cannot see a value left by an earlier call.
    tq::device::setLastError(0);
    EXPECT_EQ(m_lib.read(port, reply, sizeof reply, 2000), 9);
    EXPECT_EQ(tq::device::lastError(), 0u);
    EXPECT_EQ(reply[8], '!');

    // The time-out reaches this thread's last-error value: library and caller share it.
    EXPECT_EQ(m_lib.read(port, reply, sizeof reply, 20), 0);
    EXPECT_EQ(tq::device::lastError(), tq::device::kErrorTimeout);
    // Pending I/O of a library handle can be cancelled by the caller.
    EXPECT_TRUE(tq::device::cancelIo(port));
    EXPECT_EQ(m_lib.close(port), 1);
    // The second close of the same handle must report failure, not success.
    EXPECT_EQ(m_lib.close(port), 0);
}

TEST_F(TqpRwLibrary, WriteToAGonePrinterFails)
{
    const std::intptr_t port = m_lib.open(m_first + 1);
    ASSERT_NE(port, tqprw::kOpenFailed);
    m_printer.reset();
    const unsigned char bytes[] = {0x00};
    int result = 0;
    // The hang-up may take a write to notice.
    for (int i = 0; i < 3 && result != tqprw::kWriteFailed; ++i)
        result = m_lib.write(port, bytes, sizeof bytes, 2000);
    EXPECT_EQ(result, tqprw::kWriteFailed);
    // A null buffer with a non-zero count gives the same failure value.
    EXPECT_EQ(m_lib.write(port, nullptr, 4, 2000), tqprw::kWriteFailed);
    unsigned char reply[4];
    tq::device::setLastError(0);
    EXPECT_EQ(m_lib.read(port, reply, sizeof reply, 2000), 0);
    // A read from a lost printer returns 0 bytes just like a time-out; the last-error value alone
    // tells the two apart.
    EXPECT_EQ(tq::device::lastError(), tq::device::kErrorInvalidAccess);
    m_lib.close(port);
}

// Sets the mode and owner of the socket folder around one live printer and expects that printer
// listed or ignored accordingly. The sticky bit does not help, as it limits deletion but still
// lets others create sockets there.
TEST(PrinterList, SocketsOnlyFromAFolderNoOtherUserCanWriteInto)
{
    struct Case {
        const char* what;
        fs::perms mode;
        uid_t owner; // 0: the test's own user
        std::size_t listed;
    };
    const Case cases[] = {
        {"owner only", fs::perms(0700), 0, 1},         {"readable by all", fs::perms(0755), 0, 1},
        {"writable by all", fs::perms(0777), 0, 0},    {"writable by all, sticky like /tmp", fs::perms(01777), 0, 0},
        {"another user's", fs::perms(0755), 54321, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.owner != 0 && ::geteuid() != 0)
            continue; // only root can give a folder to another user
        TempDir dir;
        const fs::path root = dir.path();
        const fs::path sockets = root / "vp";
        fs::create_directories(sockets);
        FakePrinter printer((sockets / "a.sock").string());
        printer.setDeviceId("MFG:Ostravel;MDL:ZT-408;");
        // Mode and owner change after the printer has bound its socket, so the socket exists in
        // each case and only the folder can decide the outcome.
        fs::permissions(sockets, c.mode);
        if (c.owner != 0) {
            ASSERT_EQ(::chown(sockets.c_str(), c.owner, c.owner), 0);
        }
        // The device and class folders do not exist, so the count comes from the socket folder
        // alone.
        const auto printers =
            tqprw::listPrinters({(root / "nodev").string(), (root / "noclass").string(), sockets.string()});
        EXPECT_EQ(printers.size(), c.listed);
    }
}

// A port name stays with its device: a printer that stops answering keeps its name, and no
// other printer ever gets it while the machine knows the device.
TEST(PrinterList, PortNamesStayWithTheirDevice)
{
    TempDir dir;
    const fs::path root = dir.path();
    const fs::path sockets = root / "vp";
    fs::create_directories(sockets);
    // Sets the mode outright, whatever the umask left, because a folder that others may write into
    // yields no printers.
    fs::permissions(sockets, fs::perms::owner_all, fs::perm_options::replace);
    const tqprw::ListFolders folders{(root / "nodev").string(), (root / "noclass").string(), sockets.string()};
    // Lists afresh on each call and keys the result by model, so the comparisons below check who
    // holds which name and not the listing order.
    const auto names = [&] {
        std::map<std::string, std::string> byModel; // model -> port name
        for (const auto& p : tqprw::listPrinters(folders))
            byModel[tqprw::deviceIdField(p.deviceId, "MDL")] = p.portName;
        return byModel;
    };
    using Names = std::map<std::string, std::string>;
    // The caller owns the printer: resetting the pointer takes it off its socket, and the serial
    // given here is what identifies it on another socket.
    auto start = [&](const char* socket, const char* model, const char* serial) {
        auto p = std::make_unique<FakePrinter>((sockets / socket).string());
        p->setDeviceId(std::string("MFG:Ostravel;MDL:") + model + ";SN:" + serial + ";");
        return p;
    };

    auto zt408 = start("a.sock", "ZT-408", "SN408");
    auto zt560 = start("b.sock", "ZT-560", "SN560");
    EXPECT_EQ(names(), (Names{{"ZT-408", "USB001"}, {"ZT-560", "USB002"}}));

    // The ZT-408 dies and leaves its socket: it is not listed, and its name is not passed on.
    zt408.reset();
    leaveStaleSocket((sockets / "a.sock").string());
    EXPECT_EQ(names(), (Names{{"ZT-560", "USB002"}}));
    auto other = start("0.sock", "ZT-100", "SN100"); // listed first, named after the known ones
    // USB001 is still held for the silent ZT-408, whose socket file remains, and USB002 is in use,
    // so the newcomer gets USB003.
    EXPECT_EQ(names(), (Names{{"ZT-100", "USB003"}, {"ZT-560", "USB002"}}));

    // Back on its socket, or on another node with its serial: its own name again.
    zt408 = start("a.sock", "ZT-408", "SN408");
    EXPECT_EQ(names(), (Names{{"ZT-100", "USB003"}, {"ZT-408", "USB001"}, {"ZT-560", "USB002"}}));
    zt408.reset(); // its socket is removed: ...
    zt408 = start("c.sock", "ZT-408", "SN408");
    EXPECT_EQ(names(), (Names{{"ZT-100", "USB003"}, {"ZT-408", "USB001"}, {"ZT-560", "USB002"}}));

    // A device the machine no longer knows (not listed, node gone) frees its name.
    zt560.reset();
    EXPECT_EQ(names(), (Names{{"ZT-100", "USB003"}, {"ZT-408", "USB001"}}));
    auto zt600 = start("d.sock", "ZT-600", "SN600");
    // The freed USB002 goes to the new device, ahead of the unused USB004.
    EXPECT_EQ(names(), (Names{{"ZT-100", "USB003"}, {"ZT-408", "USB001"}, {"ZT-600", "USB002"}}));

    // Every program that lists reads the same names.
    std::ifstream registry(sockets / ".usb-ports");
    const std::string text(std::istreambuf_iterator<char>(registry), {});
    EXPECT_NE(text.find("USB003=usb#vid_1209&pid_0001#SN100#" + (sockets / "0.sock").string()), std::string::npos);
}
