// Files the module writes into the shared TMP folder: the log and the page dumps, against a
// folder in which someone else has planted links and files under their names.
#include "TestSupport.h"
#include "support/TempDir.h"

#include "processors/DocumentProcessInk1.h"
#include "entry/DriverEntry.h"
#include "common/PrivateFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tq::gfx {
namespace {
namespace fs = std::filesystem;

// Content of the file that must stay untouched. Any write or truncation through a planted name
// shows up as a difference from it.
constexpr char kVictimText[] = "not the module's";
constexpr uid_t kOtherUser = 54321;

// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next step looks at it.
    std::ofstream(path, std::ios::binary) << text;
}

mode_t modeOf(const fs::path& path)
{
    // lstat reports on a link itself, not on its target. The mask drops the file type bits, and a
    // missing path gives 0.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A TMP folder of its own, with a file that a planted link would lead the module into.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder / "elsewhere");
        m_victim = m_folder / "elsewhere" / "victim";
        writeFile(m_victim, kVictimText);
        const char* old = std::getenv("TMP");
        // Keeps an unset TMP apart from an empty one, so that TearDown can unset it again.
        m_savedTmp = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TMP", m_folder.c_str(), 1);
    }
    void TearDown() override { m_savedTmp ? setenv("TMP", m_savedTmp->c_str(), 1) : unsetenv("TMP"); }
    void plantLink(const std::string& name) { fs::create_symlink(m_victim, m_folder / name); }

    // Must stay ahead of m_folder, whose initialiser calls it; members are initialised in the
    // order they are declared.
    const tq::test::TempDir m_tmp;
    const fs::path m_folder = m_tmp.path();
    fs::path m_victim;
    std::optional<std::string> m_savedTmp;
};

TEST_F(TempFolderTest, PrivateOutputIsRefusedUnlessItIsTheUsersOwnRegularFile)
{
    struct Case {
        const char* what;
        void (*plant)(const fs::path& path, const fs::path& victim);
        bool opens;
        bool needsRoot = false; // only root can give a file to another user
    };
    const Case cases[] = {
        {"new file", [](const fs::path&, const fs::path&) {}, true},
        {"own file, readable by all",
         [](const fs::path& p, const fs::path&) {
             // Old text and a wider mode are there to be replaced: after opening, the file must be
             // empty and have mode 0600.
             writeFile(p, "old log");
             fs::permissions(p, fs::perms(0644));
         },
         true},
        {"link to another file", [](const fs::path& p, const fs::path& v) { fs::create_symlink(v, p); }, false},
        {"link to nowhere", [](const fs::path& p, const fs::path& v) { fs::create_symlink(v.string() + "-new", p); },
         false},
        {"another user's file",
         [](const fs::path& p, const fs::path&) {
             writeFile(p, kVictimText);
             // Everyone may write to this file, so its permissions would not stop the open; the
             // owner has to be the reason for refusal.
             fs::permissions(p, fs::perms(0666));
             // A failure here leaves only the lambda, and the loop still goes on to its checks.
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         false, true},
        {"second name of another file", [](const fs::path& p, const fs::path& v) { fs::create_hard_link(v, p); },
         false},
        {"folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const fs::path path = m_folder / "out";
        // Clears what the previous case planted. For a symbolic link this removes the link and not
        // the victim.
        fs::remove_all(path);
        fs::remove(m_victim.string() + "-new");
        c.plant(path, m_victim);
        const int fd = OpenPrivateOutput(path.string());
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            ::close(fd);
            EXPECT_EQ(readFile(path), "");
            EXPECT_EQ(modeOf(path), mode_t(0600));
        } else if (fs::is_regular_file(path) && !fs::is_symlink(path)) {
            // A refused regular file must keep its content, which covers the other user's file and
            // the hard link. Links are excluded in the condition because is_regular_file follows
            // them.
            EXPECT_EQ(readFile(path), kVictimText);
        }
        EXPECT_EQ(readFile(m_victim), kVictimText);
        // Opening the link to nowhere with plain creation would have made this file.
        EXPECT_FALSE(fs::exists(m_victim.string() + "-new"));
    }
}

TEST_F(TempFolderTest, ModuleLogIsNotWrittenThroughAPlantedLink)
{
    plantLink("tqinkgfx.log");
    // The link is in place before the module loads, so log output that followed it would end up in
    // the victim.
    ModuleLoad();
    ModuleUnload();
    EXPECT_EQ(readFile(m_victim), kVictimText);
}

TEST_F(TempFolderTest, PageDumpsStayInTmpAndOwnerOnly)
{
    // A 2 x 2 page of 8-bit pixels with rows padded to 4 bytes. It points into itself, so it is
    // used as one object and not copied.
    struct Page {
        std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(2 * 4, 0x40);
        PageImage image;
        Page()
        {
            image.bits = pixels.data();
            image.width = image.height = 2;
            image.pitch = 4;
            image.xdpi = image.ydpi = 300;
            image.bitsPerPixel = 8;
        }
    } page;
    // A new processor numbers a directly dumped page 0, so this is the name that linked%d.png
    // expands to.
    plantLink("linked0.png");
    // The folder exists beforehand, so a dump missing from it cannot be put down to a missing
    // folder.
    fs::create_directories(m_folder / "sub");
    for (const char* options : {"dump_name=linked%d.png", "dump_name=../escaped%d.png", "dump_name=sub/page%d.png",
                                "dump_name=plain%d.png"}) {
        SCOPED_TRACE(options);
        JobParams params;
        params.options = options;
        DocumentProcessInk1 processor(params);
        processor.DumpPage(page.image);
    }
    EXPECT_EQ(readFile(m_victim), kVictimText);
    EXPECT_FALSE(fs::exists(m_folder.parent_path() / "escaped0.png"));
    EXPECT_TRUE(fs::is_empty(m_folder / "sub"));
    // The plain name shows that dumping works in this setup, which gives the missing files above
    // their meaning.
    ASSERT_TRUE(fs::is_regular_file(m_folder / "plain0.png"));
    EXPECT_EQ(modeOf(m_folder / "plain0.png"), mode_t(0600));
    FIBITMAP* image = FreeImage_Load(FIF_PNG, (m_folder / "plain0.png").c_str(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetWidth(image), 2u);
    FreeImage_Unload(image);
}

} // namespace
} // namespace tq::gfx
