/*
 * Checks decoding, line-end handling, reading and writing of text files. The pure functions run on
 * byte strings held in tables; the readers and writers run on real files in a temporary directory
 * that lives as long as the test or case. The whole-file reader also serves as the reference for
 * the prefix reader. Failed reads and writes must throw std::runtime_error, and the tests look for
 * the path's name or the reason in its text.
 */
#include "orva_core/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "orva_core/platform.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva::text_file {
namespace {

// The views are built from plain literals, so their length ends at the first NUL; input that holds
// NUL bytes needs a test of its own.
struct LossyCase {
    std::string_view bytes;
    std::string_view expected;  // what python3's bytes.decode("utf-8", "replace") gives
};

// A maximal subpart is the longest start of a sequence that could still have become valid. E0 A0
// is such a start and gives one U+FFFD, while in E0 80 80 the 80 may not follow E0, so each of the
// three bytes is replaced by itself.
TEST(TextFileTest, DecodeLossyReplacesEachMaximalSubpart) {
    const LossyCase cases[] = {
        {"", ""},
        {"\x61\x62\x63", "\x61\x62\x63"},
        {"\x80", "\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc2", "\xef\xbf\xbd"},
        {"\xc2\x41", "\xef\xbf\xbd\x41"},
        {"\xe0\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xe0\xa0", "\xef\xbf\xbd"},
        {"\xe0\xa0\x41", "\xef\xbf\xbd\x41"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},
        {"\xf0\x80\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf0\x90\x80", "\xef\xbf\xbd"},
        {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"\xf5\x80", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xff\xfe", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xe2\x82\xac\xe2\x82", "\xe2\x82\xac\xef\xbf\xbd"},
        {"\x61\xf1\x80\x80\xe1\x80\xc2\x62", "\x61\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\x62"},
        {"\xc3\xa9\xef\xbb\xbf", "\xc3\xa9\xef\xbb\xbf"},
        {"\xf8\x88\x80\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xe1\x80\xe2\xf0\x91\x92\xf1\xbf\x41",
         "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\x41"},
    };
    for (const auto& c : cases) {
        const std::string shown = testing::PrintToString(c.bytes);
        EXPECT_EQ(decode_lossy(c.bytes), c.expected) << shown;
        // Decoded output is valid UTF-8, so it can equal the input only when the input was valid
        // already; the table therefore needs no extra column for validity.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.expected) << shown;
    }
}

TEST(TextFileTest, DecodeLossyKeepsNulBytesAndLongInput) {
    // The explicit length keeps all three bytes; without it the string would end at the NUL and
    // hold just "a".
    const std::string with_nul("a\0b", 3);
    EXPECT_EQ(decode_lossy(with_nul), with_nul);

    std::string big(1 << 20, 'x');
    big += "\xff";
    const std::string decoded = decode_lossy(big);
    // The one bad byte becomes the three bytes of U+FFFD, hence two more than went in: 1048577
    // bytes give 1048579.
    EXPECT_EQ(decoded.size(), big.size() + 2);
    EXPECT_EQ(decoded.substr(decoded.size() - 3), "\xef\xbf\xbd");
}

// CR LF counts as one break, and a lone CR or LF as one each. "\r\r\n\n\r" splits into CR, CR LF,
// LF, CR and so gives four breaks, while "\n\r" is two.
TEST(TextFileTest, NormalizeNewlines) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},           {"a\nb", "a\nb"},           {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},   {"\r\r\n\n\r", "\n\n\n\n"}, {"\n\r", "\n\n"},
        {"end\r", "end\n"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(normalize_newlines(in), out) << testing::PrintToString(in);
    }
}

TEST(TextFileTest, LineEndsForBothPlatforms) {
    EXPECT_EQ(with_line_ends("a\nb\n\n", "\r\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(with_line_ends("a\nb\n", "\n"), "a\nb\n");
    EXPECT_EQ(with_line_ends("no break", "\r\n"), "no break");
    EXPECT_EQ(to_platform_line_ends("x\ny"), with_line_ends("x\ny", platform::line_end));
}

TEST(TextFileTest, ReadTextDecodesAndNormalizes) {
    test::TempDir dir;
    test::write_file(dir / "t.txt", "\xef\xbb\xbfone\r\ntwo\rthree\xff\n");
    // The byte-order mark survives reading as text; the line breaks are folded and the stray FF is
    // replaced. The same file read as bytes comes back untouched.
    EXPECT_EQ(read_text(dir / "t.txt"), "\xef\xbb\xbfone\ntwo\nthree\xef\xbf\xbd\n");
    EXPECT_EQ(read_bytes(dir / "t.txt"), "\xef\xbb\xbfone\r\ntwo\rthree\xff\n");
}

struct PrefixCase {
    const char* name;
    std::string bytes;
    // Counts code points of the result, after line breaks are folded and bad bytes replaced or
    // dropped: "\xFFxyz" with 2 gives U+FFFD and x when replacing, but xy when dropping.
    std::size_t limit;
    std::string replaced;  // with InvalidBytes::replace
    std::string dropped;   // with InvalidBytes::drop
};

TEST(TextFileTest, ReadTextPrefixReadsAsFarAsTheLimit) {
    const std::string run(prefix_read_chunk - 1, 'a');  // puts the next byte last in a piece
    const std::string fffd = "\xEF\xBF\xBD";
    // Some literals are split because a hex escape takes every hex digit after it: "\xFFc" would
    // be one escape too large for a char. The cases starting with run put a lead byte or a CR last
    // in the first piece, so the reader must carry it over to the next.
    const PrefixCase cases[] = {
        {"line breaks", "one\r\ntwo\rthree\n", 100, "one\ntwo\nthree\n", "one\ntwo\nthree\n"},
        {"limit after translation", "a\r\nb\rc", 3, "a\nb", "a\nb"},
        {"code points, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9",
         "\xC3\xA9\xC3\xA9"},
        {"invalid sequences",
         "ab\xFF"
         "c\xE0\x80"
         "d",
         100, "ab" + fffd + "c" + fffd + fffd + "d", "abcd"},
        {"cut short at the end", "ok\xE2\x82", 100, "ok" + fffd, "ok"},
        {"replacement counts as a character", "\xFFxyz", 2, fffd + "x", "xy"},
        {"byte-order mark stays", "\xEF\xBB\xBFhi", 100, "\xEF\xBB\xBFhi", "\xEF\xBB\xBFhi"},
        {"sequence across pieces", run + "\xF0\x9F\x98\x80!", prefix_read_chunk + 5,
         run + "\xF0\x9F\x98\x80!", run + "\xF0\x9F\x98\x80!"},
        {"broken sequence at a piece's end",
         run + "\xC3"
               "b",
         prefix_read_chunk + 5, run + fffd + "b", run + "b"},
        {"CR LF across pieces", run + "\r\nb", prefix_read_chunk + 5, run + "\nb", run + "\nb"},
        {"lone CR at a piece's end", run + "\rb", prefix_read_chunk + 5, run + "\nb", run + "\nb"},
        {"CR ending a full piece", run + "\r", prefix_read_chunk + 5, run + "\n", run + "\n"},
        {"limit in a later piece", std::string(3 * prefix_read_chunk, 'x'), prefix_read_chunk + 7,
         std::string(prefix_read_chunk + 7, 'x'), std::string(prefix_read_chunk + 7, 'x')},
        {"zero limit", "text", 0, "", ""},
        {"empty file", "", 10, "", ""},
    };
    for (const PrefixCase& c : cases) {
        test::TempDir dir;
        const auto path = dir / "f.txt";
        test::write_file(path, c.bytes);
        EXPECT_EQ(read_text_prefix(path, c.limit), c.replaced) << c.name;
        EXPECT_EQ(read_text_prefix(path, c.limit, InvalidBytes::drop), c.dropped) << c.name;
        // A text never has more code points than bytes, since even a replacement stands for at
        // least one byte. With the byte count as limit the prefix is thus the whole file and must
        // match read_text.
        EXPECT_EQ(read_text_prefix(path, c.bytes.size()), read_text(path)) << c.name;
    }
}

TEST(TextFileTest, ReadTextStrictRefusesInvalidUtf8NamingThePath) {
    test::TempDir dir;
    test::write_file(dir / "good.txt", "caf\xc3\xa9\r\n");
    EXPECT_EQ(read_text_strict(dir / "good.txt"), "caf\xc3\xa9\n");

    // E9 opens a three-byte sequence in UTF-8, and here nothing follows it.
    test::write_file(dir / "bad.txt", "caf\xe9");
    try {
        read_text_strict(dir / "bad.txt");
        FAIL() << "invalid UTF-8 was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt"), std::string::npos) << e.what();
    }
}

TEST(TextFileTest, ReadErrorsNameThePath) {
    test::TempDir dir;
    const auto missing = dir / "missing.txt";
    // One path does not exist, the other exists but is a directory; both must fail in all three
    // readers.
    for (const auto& path : {missing, dir.path()}) {
        try {
            read_bytes(path);
            FAIL() << "reading " << path << " succeeded";
        } catch (const std::runtime_error& e) {
            // Looking for the last component alone keeps the check independent of how the message
            // writes the rest of the path.
            EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos)
                << e.what();
        }
        EXPECT_THROW(read_text(path), std::runtime_error);
        EXPECT_THROW(read_text_prefix(path, 10), std::runtime_error);
    }
}

// A pipe would block the reader until some writer came, and a device such as /dev/zero never
// ends: both are refused without being opened, also through a link.
TEST(TextFileTest, OnlyRegularFilesAreRead) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << test::no_devices_as_files;
    }
    test::TempDir dir;
    ASSERT_TRUE(test::make_fifo(dir / "pipe.md"));
    std::filesystem::create_symlink("/dev/null", dir / "null.md");
    for (const auto& path :
         {dir / "null.md", std::filesystem::path("/dev/null"), dir / "pipe.md"}) {
        // Both readers have the same signature, so the braced list holds plain function pointers
        // of one type.
        for (const auto& read : {read_bytes, read_text}) {
            try {
                read(path);
                // Unlike FAIL, this does not leave the test, so the remaining pairs of path and
                // reader are still tried.
                ADD_FAILURE() << "reading " << path << " succeeded";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(TextFileTest, WriteTextUsesPlatformLineEndsAndReplacesTheFile) {
    test::TempDir dir;
    const auto path = dir / "out.txt";
    // The old content is longer than the new, so a write that did not truncate would leave a
    // visible tail.
    test::write_file(path, "an older and much longer text");
    write_text(path, "a\nb\n");
    EXPECT_EQ(test::read_file(path), with_line_ends("a\nb\n", platform::line_end));
    EXPECT_EQ(read_text(path), "a\nb\n");

    // write_bytes must not touch line ends or stop at a NUL; the length is given so that the NUL
    // is part of the data.
    write_bytes(path, std::string("\r\n\0", 3));
    EXPECT_EQ(test::read_file(path), std::string("\r\n\0", 3));
}

TEST(TextFileTest, WriteErrorsNameThePath) {
    test::TempDir dir;
    // The parent folder is missing, and writing must report that instead of creating it.
    const auto path = dir / "no_such_folder" / "out.txt";
    try {
        write_text(path, "x");
        FAIL() << "writing into a missing folder succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_folder"), std::string::npos) << e.what();
    }
    // A directory cannot be written as a file, so this fails although the path exists.
    EXPECT_THROW(write_bytes(dir.path(), "x"), std::runtime_error);
}

}  // namespace
}  // namespace orva::text_file
