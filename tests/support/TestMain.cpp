// The main of every test binary. Each run takes a session of its own (its process id), so the
// session blocks of test runs side by side, and of the programs they start, never meet; a
// session given by the caller is kept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (!std::getenv("TQ_SESSION_ID"))
        ::setenv("TQ_SESSION_ID", std::to_string(::getpid()).c_str(), 1);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
