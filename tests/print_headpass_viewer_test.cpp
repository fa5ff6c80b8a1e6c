// tq-prnview on streams that the graphics module wrote: a PNG per page, a line per command.
#include "print_headpass_support.h"

#include <algorithm>
#include <sstream>

using namespace tq::print_headpass;

TEST(PrnView, WritesEveryPageAndListsEveryCommand)
{
    Picture picture(100, 200);
    picture.scatter(10, 150);
    WorkDir dir;
    RenderJob job;
    job.kind = 103;
    job.passMode = 2;
    const Sheets sheets = print(job, {picture, picture}, dir);
    ASSERT_EQ(sheets.pages.size(), 2u);

    const auto stream = (dir.path / "job.prn").string();
    const auto listing = dir.path / "listing.txt";
    // The folder holds the pages of an earlier, longer stream and a file of the user's.
    std::filesystem::create_directories(dir.path / "pages");
    for (const char* name : {"page-003.png", "page-1000.png", "notes.txt", "page-003.png.txt"})
        std::ofstream(dir.path / "pages" / name) << "earlier";
    ASSERT_EQ(run(binary("tq-prnview"), {stream, "--list", "-o", (dir.path / "pages").string()}, dir.path, listing), 0);
    std::istringstream lines(std::string([&] {
        const auto b = readFile(listing);
        return std::string(b.begin(), b.end());
    }()));
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);)
        listed.push_back(line);
    ASSERT_EQ(listed.size(), sheets.commands.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%08zX  ", sheets.commands[i].offset);
        EXPECT_EQ(listed[i], offset + sheets.commands[i].text);
    }
    for (const char* name : {"page-001.png", "page-002.png"}) {
        FIBITMAP* png = FreeImage_Load(FIF_PNG, (dir.path / "pages" / name).c_str(), 0);
        ASSERT_NE(png, nullptr) << name;
        EXPECT_EQ(FreeImage_GetWidth(png), sheets.pages[0].sheet.width());
        EXPECT_EQ(FreeImage_GetBPP(png), 24u); // black and red
        FreeImage_Unload(png);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path / "pages" / "page-003.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "pages" / "page-1000.png"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "pages" / "notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "pages" / "page-003.png.txt"));
}

TEST(PrnView, RefusesWhatItCannotReadAndFlagsFaultyStreams)
{
    WorkDir dir;
    const auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
        std::ofstream(dir.path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return (dir.path / name).string();
    };
    const std::string text = write("text.prn", {'h', 'e', 'l', 'l', 'o'});
    // A page start, then a bit image cut off after its header.
    const std::string cut = write("cut.prn", {0x1B, 0x40, 0x1B, 0x2A, 0x01, 0x10, 0x00, 0xFF});
    // 23 bytes that ask for a sheet of the longest page length with red ink on it: 2 GB of
    // picture, refused.
    const std::string huge = write("huge.prn", {0x1B, 0x28, 0x43, 0x02, 0x00, 0xFF, 0xFF, 0x1B, 0x72, 0x01, 0x1B, 0x2A,
                                                0x06, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0C});
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{cut}, 2}, // neither pages nor listing asked for
        {{(dir.path / "missing.prn").string(), "--list"}, 2},
        {{text, "--list"}, 2}, // no engine reads it
        {{cut, "--list"}, 1},
        {{cut, "-o", (dir.path / "out").string()}, 1},
        {{cut, "--bogus"}, 2},
        {{huge, "-o", (dir.path / "huge").string()}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.back());
        EXPECT_EQ(run(binary("tq-prnview"), c.args, dir.path, dir.path / "out.txt"), c.status);
    }
}
