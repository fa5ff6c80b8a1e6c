// Libraries bound on first call: the entry point found, or the forwarder's failure value and one
// line on stderr when the library or the entry point is missing, never a crash.
#include "ondemand/OnDemandLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>

extern "C" int tqOndemandTestMissing(int value);

namespace {

tq::ondemand::Library absent("libtq-ondemand-absent.so.1");
tq::ondemand::Library libc("libc.so.6");

} // namespace

TQ_ONDEMAND(absent, -1, int, tqOndemandTestMissing, (int value), (value))

TEST(OnDemandLibrary, BindsWhatIsThereAndFailsPlainlyOtherwise)
{
    EXPECT_EQ(libc.Symbol("getpid"), reinterpret_cast<void*>(&::getpid));

    testing::internal::CaptureStderr();
    EXPECT_EQ(libc.Symbol("tqOndemandTestMissing"), nullptr);
    EXPECT_EQ(tqOndemandTestMissing(7), -1);
    EXPECT_EQ(absent.Symbol("getpid"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("libc.so.6 has no tqOndemandTestMissing\n"), std::string::npos) << said;
    const std::string cannot = "libtq-ondemand-absent.so.1 is needed here but cannot be loaded: ";
    ASSERT_NE(said.find(cannot), std::string::npos) << said;
    EXPECT_EQ(said.find(cannot, said.find(cannot) + 1), std::string::npos) << said; // said once
}
