// tq-queue: lists, cancels and retries the waiting jobs of the local spooler's printers.
#include "QueueCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    const int status = tq::queue::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : tq::queue::kFailed;
}
