/*
 * Checks the reader and writer of INI-style profile files: which value a lookup finds, how
 * encodings are recognized, and what a rewrite does to the bytes. Files are given as raw bytes and
 * parsed in memory, or written to a temporary folder where saving itself is tested. Texts go in
 * and come out as UTF-8 whatever the file holds. The later tests write a value, save or serialize,
 * and parse the result again, so that reader and writer are held to each other as well as to fixed
 * bytes.
 */
#include "profile/Profile.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using tq::profile::Encoding;
using tq::profile::ProfileFile;

namespace {

// Builds a UTF-16LE file from UTF-8 text by putting the byte-order mark FF FE in front of the
// converted text.
std::string utf16(std::string_view utf8)
{
    return "\xFF\xFE" + tq::profile::utf8ToUtf16le(utf8);
}

struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    // Empty when the key is not found, which is not the same as a key with an empty value: "k="
    // must give "".
    std::optional<std::string> expected;
};

class ProfileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, ReadsValueByTheRules)
{
    const ReadCase& c = GetParam();
    // The code page counts only for bytes that are not taken as Unicode: in AnsiLatin1 the single
    // byte E9 becomes C3 A9, the UTF-8 form of the same letter.
    ProfileFile f = ProfileFile::parse(c.file, 1252);
    EXPECT_EQ(f.value(c.section, c.key), c.expected);
}

// Names match without regard to case and the first match wins for sections and keys alike. A
// repeated section is not merged into the first: with "[A] x=1" and "[a] k=3", k is not found in
// A. Quotes go only as a matching pair, and blanks inside them stay.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadTest,
    testing::Values(ReadCase{"CaseInsensitiveNames", "[Global]\r\nItemCount=5\r\n", "gLoBaL", "itemcount", "5"},
                    ReadCase{"FirstSectionWins", "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\n", "A", "k", "1"},
                    ReadCase{"FirstKeyWins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
                    ReadCase{"SecondSectionOfSameNameIgnored", "[A]\nx=1\n[a]\nk=3\n", "A", "k", std::nullopt},
                    ReadCase{"BlanksAroundEqualsDropped", "[A]\n  key   =   a value  \n", "A", "key", "a value"},
                    ReadCase{"DoubleQuotesRemoved", "[A]\nk=\"  quoted  \"\n", "A", "k", "  quoted  "},
                    ReadCase{"SingleQuotesRemoved", "[A]\nk='x'\n", "A", "k", "x"},
                    ReadCase{"UnmatchedQuotesKept", "[A]\nk=\"x'\n", "A", "k", "\"x'"},
                    ReadCase{"EmptyValue", "[A]\nk=\n", "A", "k", ""},
                    ReadCase{"MissingKey", "[A]\nk=1\n", "A", "other", std::nullopt},
                    ReadCase{"CommentLineIsNoKey", "[A]\n;k=1\n", "A", "k", std::nullopt},
                    ReadCase{"ValueKeepsLaterEquals", "[A]\nk=a=b\n", "A", "k", "a=b"},
                    ReadCase{"Utf16WithBom", utf16("[Infos]\r\nTitle.CN=打印机\r\n"), "infos", "title.cn", "打印机"},
                    ReadCase{"Utf8WithBom", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
                    ReadCase{"AnsiLatin1", "[A]\nk=caf\xE9\n", "A", "k", "caf\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileFile, CutsValuesAt2047Characters)
{
    std::string longValue(3000, 'x');
    // The value is 3000 bytes and as many characters, so the cut at 2047 shows directly in the
    // size.
    ProfileFile f = ProfileFile::parse("[A]\nk=" + longValue + "\n");
    EXPECT_EQ(f.readString("A", "k").size(), 2047u);
    // Characters, not bytes: a CJK text of 2100 characters keeps 2047 of them.
    std::string cjk;
    for (int i = 0; i < 2100; ++i)
        cjk += "中";
    ProfileFile g = ProfileFile::parse(utf16("[A]\nk=" + cjk + "\n"));
    // Each of these characters takes 3 bytes in UTF-8, so 2047 of them make 6141 bytes.
    EXPECT_EQ(g.readString("A", "k").size(), 2047u * 3);
}

TEST(ProfileFile, ReadsGbkUnderSimplifiedChinese)
{
    // "打印机" in GBK.
    std::string gbk = "[A]\r\nname=\xB4\xF2\xD3\xA1\xBB\xFA\r\n";
    // B4 cannot begin a UTF-8 character, so the file is not UTF-8 and is read by the code page
    // given.
    ProfileFile f = ProfileFile::parse(gbk, 936);
    EXPECT_EQ(f.encoding(), Encoding::Ansi);
    EXPECT_EQ(f.readString("A", "name"), "打印机");

    setenv("LANG", "zh_CN.GBK", 1);
    // LC_ALL and LC_MESSAGES come before LANG in the language lookup and would hide the value set
    // above.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // With no code page given, the one of the system language is used; here the locale leads to
    // 936.
    EXPECT_EQ(ProfileFile::parse(gbk).readString("A", "name"), "打印机");
    // Keeps the Chinese code page from becoming the default in tests that run later in this
    // process.
    setenv("LANG", "C", 1);
}

TEST(ProfileFile, IntegerAndBooleanReaders)
{
    ProfileFile f =
        ProfileFile::parse("[N]\ndec=42\nneg=-7\nhex=0x1F\nhex2=0X20\ndollar=$FF\nbad=12ab\nempty=\nspace= 9 \n"
                           "allbits=0xFFFFFFFF\nzero=0\ntwo=2\nword=yes\n");
    struct Case {
        const char* key;
        std::optional<std::int64_t> v;
    };
    // Both "0x" and "$" mark hexadecimal, so $FF is 15 * 16 + 15 = 255. Text left over after the
    // digits spoils the whole number: "12ab" is no value, not 12. 0xFFFFFFFF comes back as -1, so
    // it is taken as a signed 32-bit number although the result type has 64 bits.
    for (Case c : {Case{"dec", 42}, Case{"neg", -7}, Case{"hex", 31}, Case{"hex2", 32}, Case{"dollar", 255},
                   Case{"bad", std::nullopt}, Case{"empty", std::nullopt}, Case{"space", 9}, Case{"allbits", -1},
                   Case{"missing", std::nullopt}})
        EXPECT_EQ(f.readIntegerOpt("N", c.key), c.v) << c.key;
    EXPECT_EQ(f.readInteger("N", "bad", 77), 77);
    // The default passed is the opposite of the expected answer here and in the next check, so
    // neither can pass by falling back to it.
    EXPECT_FALSE(f.readBool("N", "zero", true));
    EXPECT_TRUE(f.readBool("N", "two", false));
    // Asked with both defaults, because one answer alone could not tell a default from a word read
    // as true.
    EXPECT_TRUE(f.readBool("N", "word", true)); // not an integer: the default
    EXPECT_FALSE(f.readBool("N", "word", false));
}

TEST(ProfileFile, DateTimeReader)
{
    ProfileFile f = ProfileFile::parse("[D]\nok=2026/03/04 05:06:07\nbad=tomorrow\nnoday=2026/02/31 10:00:00\n");
    auto t = f.readDateTime("D", "ok");
    ASSERT_TRUE(t);
    // Formatting the result back compares all six fields at once without relying on how the time
    // is represented.
    EXPECT_EQ(tq::profile::formatDateTime(*t), "2026/03/04 05:06:07");
    EXPECT_FALSE(f.readDateTime("D", "bad"));
    // Day 31 is a valid number in itself, so the check has to know the length of the month;
    // rolling over to 3 March would be wrong.
    EXPECT_FALSE(f.readDateTime("D", "noday")) << "a day the month lacks is no date";
}

TEST(ProfileFile, MalformedInputNeverCrashes)
{
    const std::string inputs[] = {
        "",
        "\xFF",
        "\xFF\xFE",
        "\xFF\xFE[",
        "\xFF\xFE[\x00",
        "\xFF\xFE\x00\xD8", // lone surrogate
        "[unclosed\nk=v",
        "=novalue\n[]\n=\n",
        std::string("\0\0\0", 3),
        "\xC3",
        "[A]\nk=\xE4\xB8",
    };
    // Nothing is expected of the results: the test passes when parsing, listing and lookup all
    // return. Code page 936 sends stray bytes through the double-byte conversion, where a lead
    // byte may lack its second half.
    for (const std::string& in : inputs) {
        ProfileFile f = ProfileFile::parse(in, 936);
        (void)f.sections();
        (void)f.readString("A", "k");
    }
    // A file that cannot be opened loads as an empty profile, so callers get their defaults
    // without checking for it first.
    ProfileFile missing = ProfileFile::load("/nonexistent/dir/file.ini");
    EXPECT_TRUE(missing.sections().empty());
    EXPECT_EQ(missing.readInteger("A", "k", 5), 5);
}

TEST(ProfileFile, WriteKeepsEncodingAndReplacesAtomically)
{
    const tq::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::string path = (dir / "state.ini").string();
    {
        // The block around the stream closes it, so that all bytes are on disk before load reads
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << utf16("; comment\r\n[ReadPrinter]\r\nCount=1\r\n\r\n[Other]\r\nx=1\r\n");
    }
    ProfileFile f = ProfileFile::load(path);
    // Written with other letter case than the file uses; it must change the existing key and not
    // add a second one.
    f.writeInteger("readprinter", "count", 2);
    f.writeString("ReadPrinter", "Last", "打印");
    f.writeString("New", "k", "v");
    ASSERT_TRUE(f.save(path));

    ProfileFile back = ProfileFile::load(path);
    EXPECT_EQ(back.encoding(), Encoding::Utf16LE);
    EXPECT_EQ(back.readInteger("ReadPrinter", "Count", 0), 2);
    EXPECT_EQ(back.readString("ReadPrinter", "Last"), "打印");
    EXPECT_EQ(back.readString("Other", "x"), "1");
    EXPECT_EQ(back.readString("New", "k"), "v");
    // The existing section keeps its spelling and place, and the new one goes to the end.
    EXPECT_EQ(back.sections(), (std::vector<std::string>{"ReadPrinter", "Other", "New"}));
    // No temporary files left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A new file is UTF-8.
    std::string fresh = (dir / "new.ini").string();
    // The value holds a character outside ASCII, so the encoding of the new file shows in its
    // bytes.
    ASSERT_TRUE(tq::profile::writeProfileString(fresh, "S", "k", "é"));
    EXPECT_EQ(ProfileFile::load(fresh).encoding(), Encoding::Utf8);
    EXPECT_EQ(tq::profile::readProfileString(fresh, "s", "K"), "é");
}

// Each kind of file is written back in its own encoding; the bytes are checked, not only what
// the reader makes of them.
TEST(ProfileFile, WriteKeepsEveryEncoding)
{
    // The three characters take two bytes each in GBK, against three each in UTF-8.
    const std::string gbkPrinter = "\xB4\xF2\xD3\xA1\xBB\xFA"; // "打印机"
    // The expected start tells whether the mark was kept or wrongly added: for UTF-16 it is FF FE
    // and then "[" as two bytes, which needs an explicit length because of the zero byte. In the
    // Gbk case the old value B4 F2 is what makes the file ANSI, and the empty file shows that
    // UTF-8 without a mark is the choice when there is nothing to go by.
    struct Case {
        const char* name;
        std::string file;
        std::string expectedStart;
        std::string expectedValue; // "打印机" as the encoding writes it
    } cases[] = {
        {"Utf16", utf16("[A]\r\nk=1\r\n"), std::string("\xFF\xFE[\0", 4), tq::profile::utf8ToUtf16le("打印机")},
        {"Utf8WithBom", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "\xEF\xBB\xBF[A]", "打印机"},
        {"Utf8", "[A]\r\nk=1\r\n", "[A]", "打印机"},
        {"Gbk", "[A]\r\nk=\xB4\xF2\r\n", "[A]", gbkPrinter},
        {"NewFile", "", "[A]", "打印机"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile f = ProfileFile::parse(c.file, 936);
        f.writeString("A", "name", "打印机");
        const std::string bytes = f.serialize();
        EXPECT_EQ(bytes.substr(0, c.expectedStart.size()), c.expectedStart);
        // Looks for the raw bytes, since a wrong encoding used by both writer and reader would
        // pass the read-back below.
        EXPECT_NE(bytes.find(c.expectedValue), std::string::npos);
        EXPECT_EQ(ProfileFile::parse(bytes, 936).readString("A", "name"), "打印机");
    }
}

// A value from outside (a model name the printer reports) stays the value of its own key.
TEST(ProfileFile, WrittenTextsStayOnTheirLine)
{
    ProfileFile f = ProfileFile::parse("[PrinterInfo]\r\n[ReadPrinter]\r\nCount=1\r\n");
    // Each CR and each LF turns into one space, so a CR LF pair leaves two and the lone LF one.
    // Were the breaks kept, the file would gain a second [ReadPrinter] section and further keys.
    f.writeString("PrinterInfo", "PrinterName", "ZT\r\n[ReadPrinter]\r\nCount=99\nLast=5");
    f.writeString("ReadPrinter", "Note", "  padded  ");
    // Runs the same checks on the profile in memory and on its saved form, so a value cannot
    // change merely by being saved.
    for (const ProfileFile& g : {f, ProfileFile::parse(f.serialize())}) {
        EXPECT_EQ(g.readInteger("ReadPrinter", "Count", 0), 1);
        EXPECT_FALSE(g.value("ReadPrinter", "Last"));
        EXPECT_EQ(g.readString("PrinterInfo", "PrinterName"), "ZT  [ReadPrinter]  Count=99 Last=5");
        EXPECT_EQ(g.readString("ReadPrinter", "Note"), "padded"); // the same before and after saving
    }
}

// A rewrite changes the lines it sets and no other byte, and the file reads back in its own
// encoding: bytes the code page cannot map, a byte-order mark before ANSI text, or bytes that
// would look like a byte-order mark once others were dropped stay where they were.
struct RewriteCase {
    const char* name;
    std::string file;
    int codePage;
    const char* section;
    const char* key;
    const char* value;
    std::string expected; // the whole file after the rewrite
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProfileRewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(ProfileRewriteTest, KeepsEveryByteItDoesNotChange)
{
    const RewriteCase& c = GetParam();
    // Kept unchanged as the reference; the write goes to a copy.
    const ProfileFile before = ProfileFile::parse(c.file, c.codePage);
    ProfileFile f = before;
    f.writeString(c.section, c.key, c.value);

    const tq::test::TempDir tmp;
    const std::string path = tmp.file("file.ini");
    ASSERT_TRUE(f.save(path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // Compares the file as a whole, so a changed line break, a lost mark or a dropped byte fails
    // even where the parsed values agree.
    EXPECT_EQ(bytes, c.expected);

    const ProfileFile back = ProfileFile::parse(bytes, c.codePage);
    EXPECT_EQ(back.encoding(), f.encoding());
    EXPECT_EQ(back.value(c.section, c.key), c.value);
    const std::vector<std::string> sections = before.sections();
    // Must stop the test when it fails: the comparison below reads as many names from the new list
    // as the old one has.
    ASSERT_LE(sections.size(), back.sections().size());
    // Old sections must form the start of the new list, so an added section can only come after
    // them.
    EXPECT_TRUE(std::equal(sections.begin(), sections.end(), back.sections().begin()));
    for (const std::string& s : sections) {
        for (const std::string& k : before.keys(s)) {
            // The written key is left out, since its value was meant to change and has been
            // checked above.
            if (s != c.section || k != c.key) {
                EXPECT_EQ(back.value(s, k), before.value(s, k)) << s << "/" << k;
            }
        }
    }
}

// A new section is set off by a blank line, and a last line without a break is ended first, so the
// bytes 81 FF FE are followed by two CR LF pairs. A replaced line keeps its own break, and an
// added line in an LF file ends in LF. In the GBK case C3 A9 is the character U+8305, which the
// caller names in UTF-8 as E8 8C 85; the byte 41 after the UTF-16 text is half a unit and must be
// kept too.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ProfileRewriteTest,
    testing::Values(
        // 81 is no character of code page 1252; without it the file would begin with a UTF-16 mark.
        RewriteCase{"UnmappableByteBeforeUtf16Mark", "\x81\xFF\xFE", 1252, "PrinterData", "TimeData", "0A0B",
                    "\x81\xFF\xFE\r\n\r\n[PrinterData]\r\nTimeData=0A0B\r\n"},
        // A UTF-8 mark before text that is not UTF-8: the mark stays, the text stays ANSI.
        RewriteCase{"Utf8MarkBeforeAnsiText", "\xEF\xBB\xBF\xFF\xFE\r\n[A]\r\nold=1\r\n", 1252, "A", "new", "2",
                    "\xEF\xBB\xBF\xFF\xFE\r\n[A]\r\nold=1\r\nnew=2\r\n"},
        // C3 A9 is one GBK character, and also UTF-8 once the byte FF (no GBK character) is gone.
        RewriteCase{"GbkSectionThatLooksLikeUtf8", "[\xC3\xA9]\r\nx=\xFF\r\n", 936, "\xE8\x8C\x85", "y", "1",
                    "[\xC3\xA9]\r\nx=\xFF\r\ny=1\r\n"},
        RewriteCase{"Utf16OddLastByteAndMixedBreaks", utf16("[A]\nk=1\r\nend=2") + "\x41", 1252, "A", "k", "3",
                    utf16("[A]\nk=3\r\nend=2") + "\x41"},
        RewriteCase{"LastLineWithoutBreak", "[A]\nk=1", 1252, "A", "n", "2", "[A]\nk=1\nn=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A set that cannot stick is a failure, and the file on disk stays as it was.
TEST(ProfileFile, SaveRefusesAChangeThatWouldNotReadBack)
{
    // The written text does not fit the encoding in the first and last case; in the middle one it
    // fits, but the file as a whole would then be taken for another encoding.
    struct Case {
        const char* name;
        std::string file;
        int codePage;
        const char* value;
    } cases[] = {
        {"TextTheCodePageLacks", "[A]\r\nk=caf\xE9\r\n", 1252, "打印机"},
        // The only byte that is not UTF-8 is replaced, so C3 A9 would read as UTF-8 "é".
        {"AnsiFileTurnsIntoUtf8", "[A]\r\nname=\xC3\xA9\r\nk=\xFF\r\n", 1252, "plain"},
        {"BytesThatAreNotUtf8IntoUtf8File", "[A]\r\nk=1\r\n", 1252, "\xFF\xFE"},
    };
    const tq::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    const std::string path = (dir / "file.ini").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The stream is a temporary that closes at the end of the statement; each case
            // overwrites the same file.
            std::ofstream(path, std::ios::binary) << c.file;
        }
        ProfileFile f = ProfileFile::load(path, c.codePage);
        f.writeString("A", "k", c.value);
        // The refusal comes from save, so a caller that ignores its result would not learn that
        // the value was lost.
        EXPECT_FALSE(f.save(path));
        std::ifstream in(path, std::ios::binary);
        // The old contents must be whole, which also rules out a file that was emptied before the
        // refusal.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
}

} // namespace
