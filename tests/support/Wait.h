#pragma once
// Waiting for a condition that another thread or process brings about: readiness, never a
// measurement. The time-out only keeps a broken test from hanging.
#include <chrono>
#include <thread>

namespace tq::test {

// Asks predicate until it holds or timeout has passed, with a short pause between the asks;
// the predicate's last answer.
template <class Predicate>
bool waitUntil(Predicate&& predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= end)
            return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace tq::test
