/*
 * Checks the handling of UTF-8 by code point: conversion to and from UTF-32, strict validation,
 * counting and cutting, lower case, character classes, and splitting into words and lines. Invalid
 * bytes are tolerated by decoding and counting, where they stand as U+FFFD, and refused by
 * require_utf8. Inputs of a megabyte or so appear beside the short tables to cover long text.
 */
#include "orva_core/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orva::unicode {
namespace {

using Lines = std::vector<std::string>;

TEST(UnicodeTest, DecodeEncodeRoundTrip) {
    // One character of each encoded length, from one byte to four.
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    EXPECT_EQ(decode(text), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    EXPECT_EQ(encode(decode(text)), text);
    EXPECT_EQ(encode(U'\x20AC'), "\xe2\x82\xac");
    // Invalid input counts as U+FFFD; unencodable code points are written as U+FFFD.
    EXPECT_EQ(decode("a\xe2\x82z"), (std::u32string{U'a', 0xFFFD, U'z'}));
    // A surrogate and the first value above U+10FFFF: neither has a UTF-8 form.
    EXPECT_EQ(encode(char32_t{0xD800}), "\xef\xbf\xbd");
    EXPECT_EQ(encode(char32_t{0x110000}), "\xef\xbf\xbd");
}

TEST(UnicodeTest, RequireUtf8RefusesMalformedTextWithoutShowingIt) {
    for (const std::string valid : {"", "plain", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"}) {
        EXPECT_NO_THROW(require_utf8(valid, "v")) << valid;
    }
    // In order: a sequence cut short, a continuation byte alone, an overlong form, a surrogate, a
    // value above U+10FFFF, and a byte that UTF-8 never uses.
    for (const std::string invalid :
         {"caf\xC3", "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
        try {
            require_utf8("ok " + invalid, "title");
            ADD_FAILURE() << "accepted";
        } catch (const InvalidUtf8Error& error) {
            // Comparing the whole message shows that it holds the label and nothing of the refused
            // text.
            EXPECT_EQ(std::string(error.what()), "title is not valid UTF-8");
        }
    }
}

TEST(UnicodeTest, LengthAndCutCountCodePoints) {
    // Five code points in ten bytes (2 + 1 + 2 + 4 + 1), so counting bytes would show at once.
    const std::string text = "\xc3\xa9t\xc3\xa9\xf0\x9f\x98\x80!";  // é t é 😀 !
    EXPECT_EQ(length(text), 5u);
    EXPECT_EQ(length(""), 0u);
    EXPECT_EQ(length("\xff\xfe"), 2u);
    const std::pair<std::size_t, std::string_view> cuts[] = {
        {0, ""},
        {1, "\xc3\xa9"},
        {3, "\xc3\xa9t\xc3\xa9"},
        {4, "\xc3\xa9t\xc3\xa9\xf0\x9f\x98\x80"},
        {5, text},
        {100, text},
    };
    for (const auto& [n, expected] : cuts)
        EXPECT_EQ(cut(text, n), expected) << n;

    std::string big;
    for (int i = 0; i < 300000; ++i)
        big += "\xe2\x82\xac";
    EXPECT_EQ(length(big), 300000u);
    // 20000 code points of three bytes each; the cut falls between characters.
    EXPECT_EQ(cut(big, 20000).size(), 60000u);
}

TEST(UnicodeTest, ToLower) {
    // Lower case can change the byte length: U+0130 grows from two bytes to three as i plus a
    // combining dot, and U+1E9E shrinks from three to two.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ABC xyz 09", "abc xyz 09"},
        {"\xc3\x80\xc3\x89\xc3\x8e", "\xc3\xa0\xc3\xa9\xc3\xae"},  // ÀÉÎ
        {"\xc4\xb0", "i\xcc\x87"},                                 // İ
        {"\xc7\x85", "\xc7\x86"},                                  // ǅ
        {"\xe1\xba\x9e", "\xc3\x9f"},                              // ẞ
        {"\xe2\x85\xa7", "\xe2\x85\xb7"},                          // Ⅷ
        {"\xd0\x9f\xd1\x80\xd0\x98", "\xd0\xbf\xd1\x80\xd0\xb8"},  // ПрИ
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(to_lower(in), out) << in;
}

TEST(UnicodeTest, ClassesFollowTheScriptsRules) {
    // The suite's scripts count these as white space (str.isspace).
    for (const char32_t c :
         {0x09, 0x0A, 0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,
          0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000}) {
        EXPECT_TRUE(is_space(c)) << std::hex << unsigned(c);
    }
    // Near misses, among them the zero width space U+200B and the byte-order mark U+FEFF, and a
    // value beyond the last code point.
    for (const char32_t c : {0x00, 0x08, 0x41, 0x200B, 0xFEFF, 0x180E, 0x110000}) {
        EXPECT_FALSE(is_space(c)) << std::hex << unsigned(c);
    }
    EXPECT_TRUE(is_letter(U'a'));
    EXPECT_TRUE(is_letter(0x4E2D));  // 中
    EXPECT_TRUE(is_letter(0x02B0));  // modifier letter
    EXPECT_FALSE(is_letter(U'1'));
    EXPECT_FALSE(is_letter(U'_'));
    EXPECT_TRUE(is_number(U'7'));
    EXPECT_TRUE(is_number(0x0663));  // Arabic-Indic three
    EXPECT_TRUE(is_number(0x2167));  // Roman numeral eight
    EXPECT_TRUE(is_number(0x00BD));  // one half
    EXPECT_FALSE(is_number(U'x'));
    EXPECT_TRUE(is_alnum(U'z'));
    EXPECT_TRUE(is_alnum(U'0'));
    EXPECT_FALSE(is_alnum(U'-'));
    EXPECT_FALSE(is_alnum(0x110000));
}

TEST(UnicodeTest, TrimAndSplitWhitespace) {
    // The literal is split so that b and c are not read as further digits of the hex escapes
    // before them.
    const std::string text =
        " \xe3\x80\x80 a\xc2\xa0"
        "b\x1f"
        "c \n";
    // Only the ends are trimmed; the no-break space and the 1F inside stay, though both separate
    // words below.
    EXPECT_EQ(trim(text),
              "a\xc2\xa0"
              "b\x1f"
              "c");
    EXPECT_EQ(split_whitespace(text), (Lines{"a", "b", "c"}));
    EXPECT_EQ(trim(" \t\n"), "");
    EXPECT_EQ(trim("x"), "x");
    EXPECT_TRUE(split_whitespace("\xe2\x80\xa8 ").empty());
    // U+200B is not white space, so it stays part of the word.
    EXPECT_EQ(split_whitespace("\xe2\x80\x8bzw"), (Lines{"\xe2\x80\x8bzw"}));

    std::string big(1 << 20, 'w');
    EXPECT_EQ(trim("  " + big + "  "), big);
    EXPECT_EQ(split_whitespace(big + " x"), (Lines{big, "x"}));
}

TEST(UnicodeTest, SplitLinesAtEverySeparator) {
    // A separator ends a line and does not open another, so "one\n" is one line and empty text has
    // none. CR LF ends a single line. 1F is white space but no line separator, which is why l and
    // m stay together.
    const std::pair<std::string_view, Lines> cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"\n\nx\r\n\r", {"", "", "x", ""}},
        {"a\nb\r\nc\rd\x0b"
         "e\x0c"
         "f\x1cg\x1dh\x1ei\xc2\x85j\xe2\x80\xa8k\xe2\x80\xa9l\x1fm\n",
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l\x1fm"}},
        // Near misses: other characters that share a lead byte with a separator.
        {"\xc2\xa0|\xe2\x80\xa7|\xe2\x82\xac", {"\xc2\xa0|\xe2\x80\xa7|\xe2\x82\xac"}},
    };
    for (const auto& [text, lines] : cases) {
        EXPECT_EQ(split_lines(text), lines) << testing::PrintToString(text);
    }

    const std::string line(1 << 20, 'l');
    EXPECT_EQ(split_lines(line + "\r\n" + line), (Lines{line, line}));
}

}  // namespace
}  // namespace orva::unicode
