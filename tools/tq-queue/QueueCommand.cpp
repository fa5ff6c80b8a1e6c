#include "QueueCommand.h"

#include "spooler/SpoolFolder.h"
#include "spooler/Spooler.h"

#include <charconv>
#include <optional>
#include <ostream>

namespace tq::queue {

namespace {

using namespace tq::spooler;

enum class Action { List, Cancel, Retry, Help, Version };

struct Command {
    Action action = Action::List;
    std::vector<std::string> operands; // printer, then job ids (or "all")
};

std::optional<Command> parse(const std::vector<std::string>& args, std::string& error)
{
    Command c;
    for (const std::string& a : args) {
        if (a == "-h" || a == "--help")
            c.action = Action::Help;
        else if (a == "--version")
            c.action = Action::Version;
        else if (a == "-c" || a == "--cancel")
            c.action = Action::Cancel;
        else if (a == "-r" || a == "--retry")
            c.action = Action::Retry;
        else if (a.size() > 1 && a[0] == '-')
            return error = "unknown option " + a, std::nullopt;
        else
            c.operands.push_back(a);
    }
    if (c.action == Action::Help || c.action == Action::Version)
        return c;
    if (c.action == Action::List && c.operands.size() > 1)
        return error = "list: give at most one printer", std::nullopt;
    if (c.action == Action::Cancel && c.operands.size() < 2)
        return error = "--cancel: give the printer and the jobs (or all)", std::nullopt;
    if (c.action == Action::Retry && c.operands.size() != 1)
        return error = "--retry: give one printer", std::nullopt;
    return c;
}

std::optional<std::uint32_t> jobId(const std::string& text)
{
    std::uint32_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id == 0)
        return std::nullopt;
    return id;
}

std::vector<JobInfo1> jobsOf(PrinterHandle printer)
{
    std::vector<JobInfo1> jobs;
    enumJobs(printer, 0, UINT32_MAX, jobs);
    return jobs;
}

void list(const std::string& name, PrinterHandle printer, std::ostream& out)
{
    const auto jobs = jobsOf(printer);
    out << name << ": " << (jobs.empty() ? "no jobs waiting" : std::to_string(jobs.size()) + " waiting") << "\n";
    for (const JobInfo1& j : jobs)
        out << "  " << j.position << ".  job " << (j.jobId ? std::to_string(j.jobId) : std::string("-")) << "  "
            << j.document << "\n";
}

int listAll(std::ostream& out, std::ostream& err)
{
    const auto printers = readPrinters(spoolFolder());
    if (printers.empty()) {
        err << "tq-queue: the spool folder " << spoolFolder() << " has no printers\n";
        return kFailed;
    }
    for (const LocalPrinter& p : printers) {
        ScopedPrinter printer(p.name, PRINTER_ACCESS_USE);
        if (printer)
            list(p.name, printer.get(), out);
    }
    return kDone;
}

int cancel(const Command& c, PrinterHandle printer, std::ostream& out, std::ostream& err)
{
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 1; i < c.operands.size(); ++i) {
        if (c.operands[i] == "all") {
            for (const JobInfo1& j : jobsOf(printer))
                ids.push_back(j.jobId);
            continue;
        }
        auto id = jobId(c.operands[i]);
        if (!id) {
            err << "tq-queue: --cancel: '" << c.operands[i] << "' is no job number\n";
            return kBadArguments;
        }
        ids.push_back(*id);
    }
    int status = kDone;
    for (std::uint32_t id : ids) {
        if (setJob(printer, id, JOB_CONTROL_DELETE)) {
            out << "job " << id << " of " << c.operands[0] << " cancelled\n";
        } else {
            err << "tq-queue: " << c.operands[0] << " has no waiting job " << id << "\n";
            status = kFailed;
        }
    }
    return status;
}

int retry(const Command& c, PrinterHandle printer, std::ostream& out, std::ostream& err)
{
    const bool sent = setJob(printer, 0, JOB_CONTROL_RESTART);
    const auto left = jobsOf(printer);
    if (sent && left.empty()) {
        out << c.operands[0] << ": every waiting job went out\n";
        return kDone;
    }
    err << "tq-queue: " << c.operands[0] << " did not take its jobs; " << left.size() << " still waiting\n";
    return kFailed;
}

} // namespace

std::string usage()
{
    return "usage: tq-queue [PRINTER]                 list the waiting jobs (of every printer)\n"
           "       tq-queue --cancel PRINTER JOB...|all  remove waiting jobs\n"
           "       tq-queue --retry PRINTER            send the waiting jobs to the printer now\n"
           "  -c, --cancel  -r, --retry  -h, --help  --version\n"
           "The printers and queues are those of the local spool folder (TQ_SPOOL_DIR).\n";
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string error;
    const auto c = parse(args, error);
    if (!c) {
        err << "tq-queue: " << error << "\n" << usage();
        return kBadArguments;
    }
    switch (c->action) {
    case Action::Help:
        out << usage();
        return kDone;
    case Action::Version:
        out << "tq-queue " << TQ_VERSION << "\n";
        return kDone;
    default:
        break;
    }
    if (c->operands.empty())
        return listAll(out, err);
    ScopedPrinter printer(c->operands[0], PRINTER_ACCESS_USE);
    if (!printer) {
        err << "tq-queue: no printer named '" << c->operands[0] << "' in the spool folder " << spoolFolder() << "\n";
        return kFailed;
    }
    switch (c->action) {
    case Action::Cancel:
        return cancel(*c, printer.get(), out, err);
    case Action::Retry:
        return retry(*c, printer.get(), out, err);
    default:
        list(c->operands[0], printer.get(), out);
        return kDone;
    }
}

} // namespace tq::queue
