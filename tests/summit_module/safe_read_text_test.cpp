/*
 * Checks that _safe_read_text turns a file's bytes into valid, shortened text: line breaks become
 * "\n", invalid UTF-8 is dropped, and the limit counts code points after both steps. Many cases
 * place a sequence across the border between two pieces of the file, where a reader that treats
 * pieces separately would go wrong. What cannot be read gives the empty text instead of an error.
 */
#include "summit_module/safe_read_text.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace summit_module {
namespace {

using orva::test::TempDir;
using orva::test::write_file;

// The reader's piece: cases below put sequences across its edge.
constexpr std::size_t chunk = orva::text_file::prefix_read_chunk;

struct ReadCase {
    const char* name;
    std::string bytes;
    // Counted in code points of the resulting text: "a\r\nb\rc" with 3 gives "a\nb", as CR LF has
    // become one.
    std::size_t limit;
    std::string text;
};

TEST(SafeReadText, DecodesDropsAndCuts) {
    // One byte short of a full piece, so the next byte is the last of the first piece and the one
    // after it begins the second. In a_run + "\r\nb" the CR and LF are thus split, yet must give
    // one line break. The limit of chunk + 5 leaves room for what follows.
    const std::string a_run(chunk - 1, 'a');
    const ReadCase cases[] = {
        {"line breaks", "one\r\ntwo\rthree\n", 100, "one\ntwo\nthree\n"},
        {"limit after translation", "a\r\nb\rc", 3, "a\nb"},
        {"code points, not bytes", "ééé", 2, "éé"},
        {"invalid bytes dropped",
         "ab\xFF"
         "c\xE0\x80"
         "d\xED\xA0\x80"
         "e",
         100, "abcde"},
        {"truncated sequence at the end", "ok\xE2\x82", 100, "ok"},
        {"a real replacement character stays", "x\xEF\xBF\xBDy", 100, "x\xEF\xBF\xBDy"},
        {"byte-order mark stays", "\xEF\xBB\xBFhi", 100, "\xEF\xBB\xBFhi"},
        {"CR LF across the chunk edge", a_run + "\r\nb", chunk + 5, a_run + "\nb"},
        {"lone CR at the chunk edge", a_run + "\rb", chunk + 5, a_run + "\nb"},
        {"CR as the last byte of a full chunk", a_run + "\r", chunk + 5, a_run + "\n"},
        {"sequence across the chunk edge", a_run + "é€", chunk + 5, a_run + "é€"},
        {"invalid byte at the chunk edge",
         a_run + "\xC3"
                 "b",
         chunk + 5, a_run + "b"},
        {"zero limit", "text", 0, ""},
        {"empty file", "", 10, ""},
    };
    for (const ReadCase& c : cases) {
        TempDir folder;
        write_file(folder / "f.txt", c.bytes);
        EXPECT_EQ(_safe_read_text(folder / "f.txt", c.limit), c.text) << c.name;
    }
}

TEST(SafeReadText, ReadsTheDefaultLimitOfALargeFile) {
    TempDir folder;
    std::string big;
    for (int i = 0; i < 100000; ++i) {
        big += "строка\r\n";
    }
    write_file(folder / "big.txt", big);
    const std::string text = _safe_read_text(folder / "big.txt");
    // The file holds 700000 code points after translation, 7 for each line, so the default limit
    // is what ends the text.
    EXPECT_EQ(orva::unicode::length(text), SAFE_READ_DEFAULT_LIMIT);
    // Six Cyrillic letters of two bytes each and the line feed make 13 bytes; substr counts bytes,
    // not letters.
    EXPECT_EQ(text.substr(0, 13), "строка\n");
}

TEST(SafeReadText, WhatCannotBeReadGivesTheEmptyText) {
    TempDir folder;
    EXPECT_EQ(_safe_read_text(folder / "missing.txt"), "");
    // A folder exists but has no text to read, so it gives the same result as a missing file.
    EXPECT_EQ(_safe_read_text(folder.path()), "");
}

TEST(SafeReadText, APipeIsNotOpened) {
    TempDir folder;
    // Where a pipe cannot be made, the test is skipped rather than passed on a file that is not
    // there.
    if (!orva::test::make_fifo(folder / "pipe.txt")) {
        GTEST_SKIP() << orva::test::no_fifos;
    }
    // Opening a pipe without a writer would block for ever.
    EXPECT_EQ(_safe_read_text(folder / "pipe.txt"), "");
}

}  // namespace
}  // namespace summit_module
