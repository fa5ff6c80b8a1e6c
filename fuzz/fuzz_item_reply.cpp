// The item setting dialog reads one item's value through the session channel: the printer's
// reply comes back in a buffer of 64 bytes and is decoded at fixed offsets. The printer decides
// how much it sends: a reply cut anywhere gives no value or the whole reply's, and bytes after
// the value never change it.
#include "FakeSpooler.h"
#include "ShippedModel.h"

#include "link/ProgramValues.h"
#include "menu/MenuPages.h"
#include "ui/MessageBoxService.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// What a read leaves in the value when it does not set it.
constexpr qint32 kUnset = -0x7F7F7F;
// Cuts tried: every length up to this, and one byte short of the whole reply.
constexpr std::size_t kCutsTried = 16;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "item reply: %s\n", what);
        std::abort();
    }
}

struct Read {
    bool ok = false;
    qint32 value = kUnset;
    bool operator==(const Read&) const = default;
};

Read read(const std::vector<std::uint8_t>& reply, int chunk)
{
    tq::fuzz::resetFakePrinter(reply, chunk);
    Read r;
    r.ok = tq::fuzz::ShippedModel().GetItemValueFromPrinter(r.value);
    if (!r.ok)
        r.value = kUnset;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    boxes.clear();
    tq::fuzz::setUpFakeSpooler();

    FuzzedDataProvider in(data, size);
    const int items = tq::fuzz::ShippedModel().GetItemLength(tq::menu::kPageBase);
    if (items <= 0)
        return 0;
    tq::g_strPrinterName = QString::fromLatin1(tq::fuzz::kFakePrinter);
    tq::g_iMenuPage = tq::menu::kPageBase;
    tq::g_iItemIndex = in.ConsumeIntegralInRange<int>(0, items - 1);
    const int chunk = in.ConsumeIntegralInRange<int>(1, 128);
    const std::vector<std::uint8_t> reply = in.ConsumeRemainingBytes<std::uint8_t>();

    const Read whole = read(reply, chunk);
    std::vector<std::size_t> cuts;
    for (std::size_t n = 0; n < std::min(reply.size(), kCutsTried); ++n)
        cuts.push_back(n);
    if (reply.size() > kCutsTried)
        cuts.push_back(reply.size() - 1);
    for (std::size_t n : cuts) {
        const Read part = read(std::vector<std::uint8_t>(reply.begin(), reply.begin() + std::ptrdiff_t(n)), chunk);
        check(!part.ok || part == whole, "a cut reply gives another value");
    }
    if (whole.ok) {
        std::vector<std::uint8_t> longer = reply;
        longer.insert(longer.end(), {0x1B, 0x1D, 0x1F, 0xFF});
        check(read(longer, chunk) == whole, "bytes after the value change it");
    }
    return 0;
}
