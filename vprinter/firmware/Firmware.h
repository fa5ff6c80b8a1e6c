#pragma once
// The printer's firmware: parses what the host sends, runs each instruction through its
// handler table, keeps the printer state up to date and produces the replies. Bytes that are
// no instruction go to the print data sink, one job per host connection.
#include "Reply.h"
#include "firmware/FrameParser.h"
#include "firmware/HandlerTable.h"
#include "state/PrinterMenu.h"
#include "state/PrinterState.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tq::vprinter {

// Receives the print data of one job at a time.
class PrintDataSink {
public:
    // endJob's answer for a job that prints after the call; its pages are told by
    // Firmware::jobPrinted.
    static constexpr int kPrintsLater = -1;

    virtual ~PrintDataSink() = default;
    virtual void printData(std::span<const std::uint8_t> bytes) = 0;
    // The job is complete; returns the number of pages it printed, or kPrintsLater.
    virtual int endJob(std::uint32_t jobNumber) = 0;
};

struct FirmwareOptions {
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    Clock clock = [] { return std::chrono::steady_clock::now(); };
    // Milliseconds per tenth of a second of working time (100 in real time; tests shorten it).
    int tenthMs = 100;
    // Called whenever a lasting part of the state changed; the printer writes its state file.
    std::function<void(const PrinterState&)> persist;
};

class Firmware final : private FrameSink {
public:
    Firmware(PrinterState& state, PrinterMenu menu, FirmwareOptions options, PrintDataSink* printSink = nullptr);

    // Bytes from the host, in order; returns the replies they caused.
    std::vector<Reply> receive(std::span<const std::uint8_t> bytes);
    // The host closed the link: what is held back is print data and the job ends.
    void endOfStream();
    // Whether the host's stream so far leaves the printer inside something: print data taken,
    // bytes held back, or settings entered and not saved. Another host's bytes would join it.
    bool midStream() const;
    // A job the sink printed later is done; its pages are counted.
    void jobPrinted(std::uint32_t jobNumber, int pages);

    // Busy while a task works or a job prints.
    bool busy() const;
    std::uint8_t statusByte() const;
    std::string deviceId() const;

    const PrinterState& state() const { return m_state; }
    const PrinterMenu& menu() const { return m_menu; }

private:
    // Values set between enter and save, applied by the save.
    struct Pending {
        std::map<std::uint8_t, std::vector<std::uint8_t>> values;
        std::array<std::optional<std::uint8_t>, 3> alignment;
    };

    void instruction(const HandlerEntry& entry, const Instruction& instruction) override;
    void printData(std::span<const std::uint8_t> bytes) override;

    void buildTable();
    void addFixed(std::uint8_t cls, std::vector<std::uint8_t> selector, std::size_t params,
                  void (Firmware::*handler)(const Instruction&));

    // Handlers
    void enterSetting(const Instruction&);
    void saveSetting(const Instruction&);
    void readValues(const Instruction&);
    void identify(const Instruction&);
    void setAlignment(const Instruction&);
    void setItem(const Instruction&);
    void startMeasurement(const Instruction&);
    void directSet(const Instruction&);
    void sendMenu(const Instruction&);
    void takeInkParameters(const Instruction&);
    void runTask(const Instruction&);
    void printAlignmentPattern(const Instruction&);
    void setChangeMode(const Instruction&);
    void setDryingTime(const Instruction&);
    void queryAlignment(const Instruction&);
    void queryDryingTime(const Instruction&);
    void queryCounter(const Instruction&);

    void storeValue(std::uint8_t id, std::vector<std::uint8_t> bytes);
    std::optional<std::vector<std::uint8_t>> valueOf(std::uint8_t id) const;
    void queryReply(const Instruction& query, const std::vector<std::uint8_t>& data);
    void work(int tenths);
    void countPages(std::uint32_t jobNumber, int pages);
    void persist();

    PrinterState& m_state;
    PrinterMenu m_menu;
    FirmwareOptions m_options;
    PrintDataSink* m_printSink;
    HandlerTable m_table;
    FrameParser m_parser;

    std::optional<Pending> m_pending;
    std::chrono::steady_clock::time_point m_busyUntil{};
    bool m_jobOpen = false;
    int m_printing = 0; // jobs the sink has not finished printing
    std::vector<Reply> m_replies;
};

} // namespace tq::vprinter
