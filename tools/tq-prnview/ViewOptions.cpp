#include "ViewOptions.h"

namespace tq::prnview {

std::string ShortUsage()
{
    return "usage: tq-prnview FILE [-o DIR] [--list]\n";
}

std::string Usage()
{
    return ShortUsage() + "  FILE        head-pass or DCRASTER printer stream, - for standard input\n"
                          "  -o DIR      write the printed pages as DIR/page-NNN.png (replacing the pages of an\n"
                          "              earlier run there; other files are left alone)\n"
                          "  --list      print one line per command\n"
                          "  -h, --help  --version\n";
}

std::string Version()
{
    return std::string("tq-prnview ") + TQ_VERSION + "\n";
}

std::optional<ViewOptions> ParseArguments(const std::vector<std::string>& args, std::string& error)
{
    ViewOptions o;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        } else if (a == "--version") {
            o.version = true;
            return o;
        } else if (a == "-o") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return error = "-o needs a folder", std::nullopt;
            o.outputDir = args[++i];
        } else if (a == "--list") {
            o.list = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return error = "unknown option " + a, std::nullopt;
        } else if (haveInput) {
            return error = "more than one stream file", std::nullopt;
        } else {
            o.input = a;
            haveInput = true;
        }
    }
    if (!haveInput)
        return error = "no stream file", std::nullopt;
    if (o.outputDir.empty() && !o.list)
        return error = "nothing to do: give -o DIR or --list", std::nullopt;
    return o;
}

} // namespace tq::prnview
