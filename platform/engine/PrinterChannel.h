#pragma once
// What a driver's printer handle stands for: the spooler side of one job. The host hands
// the driver a handle that points at a PrinterChannel; the engine services below route the
// driver's form look-ups, driver-information queries and job writes to it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq::engine {

// A form's size in thousandths of a millimetre.
struct FormSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class PrinterChannel {
public:
    virtual ~PrinterChannel() = default;
    // Bytes of the job; returns how many were taken, 0 on failure.
    virtual std::uint32_t write(const void* data, std::uint32_t count) = 0;
    // The named form, or nothing when the printer does not know it.
    virtual std::optional<FormSize> form(const std::string& name) const;
    // Path of the driver's configuration module; empty when the driver names none.
    virtual std::string configurationModule() const { return {}; }
};

// Sizes of the forms every printer knows (A4, A5, B5, Letter, Legal and the invoice sizes).
std::optional<FormSize> standardForm(const std::string& name);
// Their names, in the table's order.
std::vector<std::string> standardFormNames();

} // namespace tq::engine
