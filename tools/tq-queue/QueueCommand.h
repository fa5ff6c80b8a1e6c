#pragma once
// tq-queue's command line and what it does with the spooler's queues, in the spirit of lpq and
// lprm: list the waiting jobs, cancel some or all of them, or send them to the printer now.
#include <iosfwd>
#include <string>
#include <vector>

namespace tq::queue {

// Exit statuses.
constexpr int kDone = 0;
constexpr int kFailed = 1; // an unknown printer or job, or jobs that still wait after a retry
constexpr int kBadArguments = 2;

// Runs the command line (without the program name); what it tells goes to out, failures to err.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string usage();

} // namespace tq::queue
