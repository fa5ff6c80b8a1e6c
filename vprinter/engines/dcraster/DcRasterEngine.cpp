// The printer's DCRASTER engine: rebuilds the pages of a page-image job for the print spool.
#include "DcRasterEngine.h"

#include "DcRasterInterpreter.h"

namespace tq::vprinter {
namespace {

class DcRasterEngine final : public PrintEngine {
public:
    std::string_view name() const override { return "dcraster"; }

    bool recognises(std::span<const std::uint8_t> job) const override
    {
        return dcraster::DcRasterInterpreter::recognises(job.data(), job.size());
    }

    int render(std::span<const std::uint8_t> job, PageSink& sink) override
    {
        dcraster::DcRasterInterpreter interpreter;
        int pages = 0;
        bool broken = false;
        interpreter.setPageSink([&](dcraster::DcRasterPage& page) {
            if (sink.addPage(page.sheet()))
                ++pages;
        });
        interpreter.setCommandSink([&](const dcraster::CommandRecord& command) {
            if (command.error)
                broken = true;
        });
        interpreter.feed(job.data(), job.size());
        interpreter.finish();
        return broken ? -1 : pages;
    }
};

} // namespace

void registerDcRasterEngine(EngineRegistry& registry)
{
    registry.add(std::make_unique<DcRasterEngine>());
}

} // namespace tq::vprinter
