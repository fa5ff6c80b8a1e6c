#include "session/NamedBlock.h"
#include "session/SessionId.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using tq::session::NamedBlock;

namespace {

std::string uniqueName(const char* stem)
{
    return std::string("Session\\") + std::to_string(getpid()) + "\\" + stem;
}

TEST(NamedBlock, SecondMappingSeesTheFirstOnesBytes)
{
    auto name = uniqueName("TQPRW_APP1");
    auto writer = NamedBlock::create(name, 65536);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->size(), 65536u);
    std::memcpy(writer->data() + 128, "\x1B\x1D\x1E\x05", 4);

    auto reader = NamedBlock::open(name);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->size(), 65536u);
    EXPECT_EQ(std::memcmp(reader->data() + 128, "\x1B\x1D\x1E\x05", 4), 0);
    reader->data()[128] = 0x42;
    EXPECT_EQ(writer->data()[128], 0x42);
}

TEST(NamedBlock, IsPrivateToTheUserAndGoneWhenItsCreatorCloses)
{
    auto name = uniqueName("private");
    std::string object = tq::session::sharedMemoryName(name);
    {
        auto block = NamedBlock::create(name, 4096);
        ASSERT_TRUE(block);
        struct stat st {};
        ASSERT_EQ(stat(("/dev/shm" + object).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(NamedBlock::open(name));
}

TEST(NamedBlock, OutsideSlashesNeverReachTheObjectName)
{
    for (std::string_view name : {"a/b", "/../../etc/passwd", "100%/x", "Session\\1\\TQPRW_APP1"}) {
        std::string object = tq::session::sharedMemoryName(name);
        ASSERT_FALSE(object.empty()) << name;
        EXPECT_EQ(object.find('/', 1), std::string::npos) << object;
    }
    // Distinct names stay distinct after escaping.
    EXPECT_NE(tq::session::sharedMemoryName("a/b"), tq::session::sharedMemoryName("a%2Fb"));
    EXPECT_TRUE(tq::session::sharedMemoryName(std::string(300, 'x')).empty());
    EXPECT_FALSE(NamedBlock::create(std::string(300, 'x'), 16));
}

TEST(NamedBlock, ObjectReadableByOthersIsRefused)
{
    auto name = uniqueName("planted");
    std::string object = tq::session::sharedMemoryName(name);
    int fd = shm_open(object.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0644), 0);
    ASSERT_EQ(ftruncate(fd, 65536), 0);
    close(fd);
    EXPECT_FALSE(NamedBlock::open(name));
    EXPECT_FALSE(NamedBlock::create(name, 65536));
    shm_unlink(object.c_str());
}

// A private block planted by another user under the name: its owner could read and rewrite
// every instruction and reply, so neither side takes it.
TEST(NamedBlock, ObjectOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give an object to another user";
    constexpr uid_t kOtherUser = 54321;
    auto name = uniqueName("foreign");
    std::string object = tq::session::sharedMemoryName(name);
    int fd = shm_open(object.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 65536), 0);
    ASSERT_EQ(fchown(fd, kOtherUser, kOtherUser), 0);
    close(fd);
    EXPECT_FALSE(NamedBlock::open(name));
    EXPECT_FALSE(NamedBlock::create(name, 65536));
    shm_unlink(object.c_str());
}

TEST(SessionId, AuditSessionTextIsParsedAndTheUnsetValueFallsBack)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    const Case cases[] = {
        {"3", 3u}, {"42\n", 42u}, {"4294967295", std::nullopt}, {"", std::nullopt}, {"x1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tq::session::parseAuditSessionId(c.text), c.id) << c.text;
    // Whatever the kernel offers, the id is stable within the process.
    EXPECT_EQ(tq::session::currentSessionId(), tq::session::currentSessionId());
}

TEST(SessionId, TheVariableNamesASessionOfItsOwnWhenItHoldsAnId)
{
    const char* saved = std::getenv("TQ_SESSION_ID");
    const std::string keep = saved ? saved : "";
    ::unsetenv("TQ_SESSION_ID");
    const std::uint32_t login = tq::session::currentSessionId();
    struct Case {
        const char* value;
        std::uint32_t id;
    };
    const Case cases[] = {{"77", 77u}, {"4000000000", 4000000000u}, {"", login}, {"7x", login}, {"4294967295", login}};
    for (const auto& c : cases) {
        ::setenv("TQ_SESSION_ID", c.value, 1);
        EXPECT_EQ(tq::session::currentSessionId(), c.id) << c.value;
    }
    if (saved)
        ::setenv("TQ_SESSION_ID", keep.c_str(), 1);
    else
        ::unsetenv("TQ_SESSION_ID");
}

} // namespace
