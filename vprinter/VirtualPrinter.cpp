/*
 * Brings one printer up, serves its link and takes it down again. start() settles model, serial
 * and menu, then builds the print queue, the firmware and the endpoint in that order; run() is for
 * a start() that returned true. While it runs, the endpoint calls back through the link::Device
 * methods, which hand bytes and queries to the firmware, and finished jobs come back from the
 * print queue through jobPrinted(). Each of these calls holds m_lock for its whole length.
 */
#include "VirtualPrinter.h"

#include <debug/Debug.h>
#include <files/PrivateFiles.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>

namespace tq::vprinter {

namespace {

// A serial that stays the same for the same socket path.
std::string serialFor(const std::string& socketPath)
{
    // crc32 with a null buffer gives the start value, and the second call runs the path through
    // it. The text is "VP" and eight hexadecimal digits, 10 characters and a terminator, so 16
    // bytes hold it; the mask keeps 32 bits where uLong is wider.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(socketPath.data()), uInt(socketPath.size()));
    char text[16];
    std::snprintf(text, sizeof text, "VP%.8lX", crc & 0xFFFFFFFFul);
    return text;
}

} // namespace

VirtualPrinter::VirtualPrinter(VirtualPrinterOptions options)
    : m_options(std::move(options))
    , m_folder(m_options.stateFolder)
{
}

// m_firmware is declared after m_printQueue and so is destroyed before it, which is why member
// order alone is not enough. After run() this is the queue's second stop().
VirtualPrinter::~VirtualPrinter()
{
    // The print thread tells the firmware of its jobs: it ends before the firmware goes.
    if (m_printQueue)
        m_printQueue->stop();
}

bool VirtualPrinter::start(std::string& error)
{
    if (!m_folder.ensure()) {
        error = "cannot create the state folder " + m_options.stateFolder;
        return false;
    }
    // The output shows what was printed: the folder is the user's alone before the first job.
    if (const files::FolderCheck out = files::preparePrivateFolder(m_options.outFolder);
        out != files::FolderCheck::Ok) {
        error = "the output folder " + m_options.outFolder + " " + files::folderCheckText(out);
        return false;
    }
    m_state = m_folder.load();
    // A model or serial given as an option beats the kept one, and the save further down makes it
    // the kept one for later starts.
    if (!m_options.model.empty())
        m_state.model = m_options.model;
    if (m_state.model.empty()) {
        error = "no model: give --model";
        return false;
    }
    if (!m_options.serial.empty())
        m_state.serial = m_options.serial;
    if (m_state.serial.empty())
        m_state.serial = serialFor(m_options.socketPath);

    PrinterMenu menu;
    // A menu file that was named must load, and is copied to the state folder so that a later
    // start without it finds the same menu. With no file named, a kept menu that does not load is
    // no error: the default PrinterMenu stays.
    if (!m_options.settingsFile.empty()) {
        auto loaded = PrinterMenu::load(m_options.settingsFile);
        if (!loaded) {
            error = "cannot read the menu file " + m_options.settingsFile;
            return false;
        }
        menu = std::move(*loaded);
        if (!m_folder.saveMenu(menu.fileBytes())) {
            error = "cannot keep the menu in " + m_folder.menuFilePath();
            return false;
        }
    } else if (auto kept = PrinterMenu::load(m_folder.menuFilePath())) {
        menu = std::move(*kept);
    }

    if (!m_folder.save(m_state)) {
        error = "cannot write " + m_folder.stateFilePath();
        return false;
    }

    registerBuiltEngines(m_engines);
    m_printQueue = std::make_unique<PrintQueue>(m_options.outFolder, m_engines,
                                                [this](std::uint32_t job, int pages) { jobPrinted(job, pages); });
    FirmwareOptions fw;
    fw.tenthMs = m_options.tenthMs;
    // This callback takes no lock: the calls into the firmware already hold m_lock, and a
    // std::mutex cannot be locked twice by one thread. A failed write is only logged, and the
    // printer goes on.
    fw.persist = [this](const PrinterState& s) {
        if (!m_folder.save(s))
            debug::line("vprinter: cannot write " + m_folder.stateFilePath());
    };
    m_firmware = std::make_unique<Firmware>(m_state, std::move(menu), std::move(fw), m_printQueue.get());
    m_endpoint = std::make_unique<link::Endpoint>(m_options.socketPath, static_cast<link::Device&>(*this),
                                                  m_options.faults, m_options.transfers);
    // The socket opens last, when the firmware that answers a host already exists.
    if (!m_endpoint->open()) {
        error = "cannot listen on " + m_options.socketPath;
        return false;
    }
    debug::line("vprinter: " + m_state.model + " listening on " + m_options.socketPath);
    return true;
}

void VirtualPrinter::run()
{
    if (!m_endpoint)
        return;
    m_endpoint->run();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_firmware->endOfStream();
    }
    // Stopped outside the block above: a job that ends now needs m_lock in jobPrinted(), so
    // stopping with the lock held could leave both threads waiting.
    m_printQueue->stop();
}

void VirtualPrinter::requestStop()
{
    if (m_endpoint)
        m_endpoint->requestStop();
}

std::vector<Reply> VirtualPrinter::write(std::span<const std::uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmware->receive(bytes);
}

void VirtualPrinter::hostClosed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_firmware->endOfStream();
}

bool VirtualPrinter::midStream()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmware->midStream();
}

std::uint8_t VirtualPrinter::statusByte()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmware->statusByte();
}

std::string VirtualPrinter::deviceId()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_firmware->deviceId();
}

// Called on the print thread, so it must not be reached with m_lock already held by a thread that
// waits for the queue.
void VirtualPrinter::jobPrinted(std::uint32_t jobNumber, int pages)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_firmware->jobPrinted(jobNumber, pages);
}

} // namespace tq::vprinter
