/*
 * Turns the command line into a RenderOptions, and that into the DEVMODE bytes RenderJob opens the
 * driver with. ParseArguments walks the arguments once from left to right; small helpers convert
 * numbers, pairs and lengths, and the first bad argument ends the walk with one line of error.
 * Ranges are checked there, before values are narrowed to 8- and 16-bit fields. BuildDevmode does
 * not check them again, so it depends on options that came from the parser or kept their defaults.
 */
#include "RenderOptions.h"

#include <DriverHost.h>
#include <EngServices.h>
#include <PrinterChannel.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tq::render {
namespace {

bool toNumber(const std::string& text, long min, long max, long& out)
{
    // strtol reads an empty text as 0 with nothing left over, which would pass where min is 0, as
    // for --kind.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtol sets errno for a number beyond long but does not clear it on success, so a leftover
    // value would refuse a good number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The number must reach the end of the text: "12a" leaves end at 'a' and "abc" leaves it at
    // the start, so both are refused.
    if (errno || *end || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Splits at the first 'x': "600x300" gives 600 and 300, while "600x300x1" fails because "300x1" is
// not a number. Without an 'x' the one number serves for both, if secondOptional allows it. x may
// already be changed when y fails, so callers must not use either after false.
bool toPair(const std::string& text, long min, long max, long& x, long& y, bool secondOptional)
{
    const auto sep = text.find('x');
    if (sep == std::string::npos) {
        if (!secondOptional || !toNumber(text, min, max, x))
            return false;
        y = x;
        return true;
    }
    return toNumber(text.substr(0, sep), min, max, x) && toNumber(text.substr(sep + 1), min, max, y);
}

bool toMillimetres(const std::string& text, double& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // NaN fails the comparisons and an overflow gives infinity, so neither gets through. The upper
    // limit also lets BuildDevmode store tenths of a millimetre in a short: they reach 30000 at
    // most.
    return *end == 0 && out > 0 && out < 3000;
}

// "--dpi: 'abc' is not X or XxY (1 to 32767)": the option, what was given, what it takes.
std::nullopt_t refuse(std::string& error, const std::string& option, const std::string& given,
                      const std::string& expected)
{
    error = option + ": '" + given + "' is not " + expected;
    // The nullopt_t result lets ParseArguments set the error and give up in one return statement.
    return std::nullopt;
}

} // namespace

std::string ShortUsage()
{
    return "usage: tqink-render [options] (-o OUT | --printer NAME) IMAGE...\n";
}

std::string Version()
{
    return std::string("tqink-render ") + TQ_VERSION + "\n";
}

std::string Usage()
{
    // The copies limit comes from the constant the parser checks, so the help follows when it
    // changes.
    return ShortUsage() +
           "  --kind 100|101|103       processor kind\n"
           "  --dpi X[xY]              page resolution\n"
           "  --quality draft|low|medium|high\n"
           "  --head-dpi XxY           print head resolution\n"
           "  --pins N                 nozzle rows of the head\n"
           "  --pass-mode N            0 to 5\n"
           "  --paper NAME|WxHmm       form name or size in millimetres\n"
           "  --landscape              landscape pages\n"
           "  --copies N               1 to " +
           std::to_string(kSpoolerMaxCopies) +
           "\n"
           "  --collate  --duplex none|long|short\n"
           "  --options TEXT           driver option text\n"
           "  --no-page-length         pages without fixed length\n"
           "  --fit                    scale each image to the page (else cut at its edges)\n"
           "  -o OUT                   stream file, - for standard output\n"
           "  --printer NAME           send the job to a printer of the spooler\n"
           "  -h, --help  --version\n";
}

std::optional<RenderOptions> ParseArguments(const std::vector<std::string>& args, std::string& error)
{
    RenderOptions o;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like, so "-o -" works and "--options --fit"
        // makes "--fit" the text. Advancing i keeps the loop from reading the value again as an
        // argument; a still refers to the option, for the messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long x = 0, y = 0;
        // Returning here skips the checks after the loop, so --help needs neither an output nor an
        // image. A bad argument before it still fails.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        } else if (a == "--version") {
            o.version = true;
            return o;
        } else if (a == "--kind") {
            if (!value(v))
                return std::nullopt;
            if (!toNumber(v, 0, 65535, x))
                return refuse(error, a, v, "a processor kind (100, 101 or 103)");
            o.kind = std::uint16_t(x);
        } else if (a == "--dpi") {
            if (!value(v))
                return std::nullopt;
            if (!toPair(v, 1, 32767, x, y, true))
                return refuse(error, a, v, "X or XxY dots per inch (1 to 32767)");
            o.printQuality = short(x);
            o.yResolution = short(y);
        } else if (a == "--quality") {
            if (!value(v))
                return std::nullopt;
            const char* names[] = {"draft", "low", "medium", "high"};
            short q = 0;
            // The names become draft -1, low -2, medium -3 and high -4. None of them is 0, so 0
            // can mean that no name matched, and none can be mistaken for a --dpi value, which
            // starts at 1.
            for (short k = 0; k < 4; ++k)
                if (v == names[k])
                    q = short(-1 - k);
            if (q == 0)
                return refuse(error, a, v, "draft, low, medium or high");
            // --dpi writes the same two fields, so the later option wins: "--dpi 600x300 --quality
            // high" ends as -4 and 0.
            o.printQuality = q;
            o.yResolution = 0;
        } else if (a == "--head-dpi") {
            if (!value(v))
                return std::nullopt;
            if (!toPair(v, 1, 65535, x, y, false))
                return refuse(error, a, v, "XxY dots per inch (1 to 65535)");
            o.headXRes = std::uint16_t(x);
            o.headYRes = std::uint16_t(y);
        } else if (a == "--pins") {
            if (!value(v))
                return std::nullopt;
            if (!toNumber(v, 1, 65535, x))
                return refuse(error, a, v, "a number of nozzle rows (1 to 65535)");
            o.pins = std::uint16_t(x);
        } else if (a == "--pass-mode") {
            if (!value(v))
                return std::nullopt;
            if (!toNumber(v, 0, 255, x))
                return refuse(error, a, v, "a pass mode (0 to 5)");
            o.passMode = std::uint8_t(x);
        } else if (a == "--paper") {
            if (!value(v))
                return std::nullopt;
            const auto sep = v.find('x');
            // A form's name wins over the size syntax: "Invoice 241 x 93.1 mm" is a name.
            const bool size = v.size() > 2 && v.compare(v.size() - 2, 2, "mm") == 0 && sep != std::string::npos &&
                              !engine::standardForm(v);
            if (size) {
                // For "100x200mm" sep is 3: the width is the text before it, and the length is the
                // 9 - 2 - 3 - 1 = 3 characters between the 'x' and "mm".
                if (!toMillimetres(v.substr(0, sep), o.paperWidthMm) ||
                    !toMillimetres(v.substr(sep + 1, v.size() - 2 - sep - 1), o.paperLengthMm))
                    return refuse(error, a, v, "a size WxHmm (each above 0 and below 3000 mm)");
            } else {
                // One place of CCHFORMNAME is kept for the ending zero.
                if (v.size() >= engine::CCHFORMNAME)
                    return refuse(error, a, v,
                                  "a form name (at most " + std::to_string(engine::CCHFORMNAME - 1) + " characters)");
                o.paperName = v;
            }
        } else if (a == "--landscape") {
            o.landscape = true;
        } else if (a == "--copies") {
            if (!value(v))
                return std::nullopt;
            if (!toNumber(v, 1, kSpoolerMaxCopies, x))
                return refuse(error, a, v,
                              "a number of copies from 1 to " + std::to_string(kSpoolerMaxCopies) +
                                  " (the most a spooler takes)");
            o.copies = short(x);
        } else if (a == "--collate") {
            o.collate = true;
        } else if (a == "--duplex") {
            if (!value(v))
                return std::nullopt;
            if (v == "none")
                o.duplex = engine::DMDUP_SIMPLEX;
            else if (v == "long")
                o.duplex = engine::DMDUP_VERTICAL;
            else if (v == "short")
                o.duplex = engine::DMDUP_HORIZONTAL;
            else
                return refuse(error, a, v, "none, long or short");
        } else if (a == "--options") {
            if (!value(o.privateOptions))
                return std::nullopt;
            // BuildDevmode copies the text into the last 1024 bytes of the private part, so this
            // limit prevents an overrun and leaves at least one zero after the text.
            if (o.privateOptions.size() > 1023)
                return error = "--options: the option text is longer than 1023 bytes", std::nullopt;
        } else if (a == "--no-page-length") {
            o.noPageLength = true;
        } else if (a == "--fit") {
            o.fit = true;
        } else if (a == "-o") {
            if (!value(o.output))
                return std::nullopt;
            if (o.output.empty())
                return error = "-o: an empty file name", std::nullopt;
            haveOutput = true;
        } else if (a == "--printer") {
            if (!value(o.printer))
                return std::nullopt;
            if (o.printer.empty())
                return error = "--printer: an empty printer name", std::nullopt;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short to be an option and is taken as an image name.
            return error = "unknown option " + a, std::nullopt;
        } else {
            o.images.push_back(a);
        }
    }
    // main chooses the destination by printer alone, so with both given the file would be silently
    // ignored.
    if (haveOutput && !o.printer.empty())
        return error = "-o and --printer: give one of them, not both", std::nullopt;
    if (!haveOutput && o.printer.empty())
        return error = "no output: give -o OUT or --printer NAME", std::nullopt;
    if (o.images.empty())
        return error = "no image file given", std::nullopt;
    return o;
}

std::vector<std::uint8_t> BuildDevmode(const RenderOptions& o)
{
    using namespace tq::engine;
    DEVMODEW dm{};
    // A job for a file has no printer to name, so a fixed device name fills the field.
    widen(o.printer.empty() ? "Ostravel" : o.printer, dm.dmDeviceName, CCHDEVICENAME);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmFields =
        DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DUPLEX | DM_COLLATE | DM_FORMNAME;
    dm.dmOrientation = o.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmScale = 100;
    dm.dmCopies = o.copies;
    dm.dmPrintQuality = o.printQuality;
    dm.dmYResolution = o.yResolution;
    dm.dmDuplex = o.duplex;
    dm.dmCollate = o.collate ? DMCOLLATE_TRUE : 0;
    widen(o.paperName, dm.dmFormName, CCHFORMNAME);
    // The lengths stay 0 unless --paper gave a size. They are stored in tenths of a millimetre,
    // 241.3 mm as 2413, and rounded because a product just under a whole number would lose a tenth
    // if truncated. The form name is emptied, or the default "A4" would go along with the size.
    if (o.paperWidthMm > 0 && o.paperLengthMm > 0) {
        dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        dm.dmPaperWidth = short(std::lround(o.paperWidthMm * 10));
        dm.dmPaperLength = short(std::lround(o.paperLengthMm * 10));
        widen("", dm.dmFormName, CCHFORMNAME);
    }
    // The private part as the configuration module writes it.
    std::vector<std::uint8_t> part(1072, 0);
    // Writes the low byte first whatever the host's byte order: 1200 is 0x04B0 and is stored as B0
    // 04.
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        part[at] = std::uint8_t(v);
        part[at + 1] = std::uint8_t(v >> 8);
    };
    put16(32, o.kind);
    put16(34, o.headXRes);
    put16(36, o.headYRes);
    put16(38, o.pins);
    part[40] = o.passMode;
    part[44] = o.noPageLength ? 1 : 0;
    // The text has no length field here; the zero-filled block supplies its ending zero.
    std::memcpy(&part[48], o.privateOptions.data(), o.privateOptions.size());
    return makeDevmode(dm, part);
}

} // namespace tq::render
