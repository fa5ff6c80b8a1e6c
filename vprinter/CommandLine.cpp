/*
 * Turns the virtual printer's arguments into a VirtualPrinterOptions, and supplies the usage and
 * version texts. The parser looks each argument up in a table of flags and then in a table of
 * options with a value, whose setters check the text and store it. An empty result means one of
 * three things: help is set, version is set, or error holds the reason.
 */
#include "VirtualPrinter.h"

#include <charconv>
#include <functional>
#include <map>

namespace tq::vprinter {

namespace {

// Accepts decimal digits from 0 to max and nothing else: "12x", "+5", "-1", an empty text and an
// overflowing number are all refused, and out is then left unchanged.
bool toInt(const std::string& text, long long max, long long& out)
{
    long long v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < 0 || v > max)
        return false;
    out = v;
    return true;
}

constexpr long long kMaxMs = 600000;
constexpr long long kMaxBytes = 1 << 24;
// 4294967296 does not fit 32 bits, hence the long long literal.
constexpr long long kMaxJobBytes = 1LL << 32;

} // namespace

std::string usageText()
{
    return "usage: tq-vprinter --socket PATH --model NAME --settings FILE --state DIR --out DIR\n"
           "                   [--serial TEXT] [--tenth-ms N] [--transfer-size N] [--transfer-pause MS]\n"
           "                   [--no-reply] [--late-reply MS] [--cut-reply N] [--garbage N]\n"
           "                   [--close-mid-reply] [--busy] [--off-after N]\n"
           "       tq-vprinter -h|--help|--version\n";
}

std::string versionText()
{
    return std::string("tq-vprinter ") + TQ_VERSION + "\n";
}

std::optional<VirtualPrinterOptions> parseCommandLine(const std::vector<std::string>& args, std::string& error,
                                                      bool& help, bool& version)
{
    VirtualPrinterOptions o;
    help = false;
    version = false;
    using Setter = std::function<bool(const std::string&)>;
    // The setter keeps a reference to the field, so the options object must outlive the table. The
    // cast to the field's own type relies on max fitting that type.
    auto number = [](auto& field, long long max) {
        return Setter([&field, max](const std::string& v) {
            long long n = 0;
            if (!toInt(v, max, n))
                return false;
            field = std::remove_reference_t<decltype(field)>(n);
            return true;
        });
    };
    auto text = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    // These two go through locals and are copied only when their option is given, so an explicit 0
    // reaches the faults while an omitted option leaves the default.
    std::size_t cut = 0;
    std::size_t off = 0;
    const std::map<std::string, Setter> withValue{
        {"--socket", text(o.socketPath)},
        {"--model", text(o.model)},
        {"--settings", text(o.settingsFile)},
        {"--state", text(o.stateFolder)},
        {"--out", text(o.outFolder)},
        {"--serial", text(o.serial)},
        {"--tenth-ms", number(o.tenthMs, kMaxMs)},
        {"--transfer-size", number(o.transfers.transferSize, kMaxBytes)},
        {"--transfer-pause", number(o.transfers.transferPauseMs, kMaxMs)},
        {"--late-reply", number(o.faults.lateReplyMs, kMaxMs)},
        {"--cut-reply", number(cut, kMaxBytes)},
        {"--garbage", number(o.faults.garbage, kMaxBytes)},
        {"--off-after", number(off, kMaxJobBytes)},
    };
    const std::map<std::string, bool*> flags{
        {"--no-reply", &o.faults.noReply},
        {"--close-mid-reply", &o.faults.closeMidReply},
        {"--busy", &o.faults.busy},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Ends the parse at once: arguments after it are not looked at, but an error before it is
        // reported first.
        if (a == "--help" || a == "-h") {
            help = true;
            return std::nullopt;
        }
        if (a == "--version") {
            version = true;
            return std::nullopt;
        }
        if (auto f = flags.find(a); f != flags.end()) {
            *f->second = true;
            continue;
        }
        auto s = withValue.find(a);
        if (s == withValue.end()) {
            error = "unknown option " + a;
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, so "--model --busy" sets
        // the model to "--busy". When an option is repeated, the last value wins.
        if (i + 1 >= args.size() || !s->second(args[i + 1])) {
            error = "option " + a + " needs a valid value";
            return std::nullopt;
        }
        if (a == "--cut-reply")
            o.faults.cutReply = cut;
        if (a == "--off-after")
            o.faults.offAfter = off;
        // Steps over the value just used; otherwise it would be read as an option itself.
        ++i;
    }
    // The text setter refuses empty values, so an empty field here was never given. With several
    // missing, the first in this order is the one named.
    for (auto [name, field] :
         {std::pair{"--socket", &o.socketPath}, std::pair{"--state", &o.stateFolder}, std::pair{"--out", &o.outFolder}})
        if (field->empty()) {
            error = std::string("missing ") + name;
            return std::nullopt;
        }
    return o;
}

} // namespace tq::vprinter
