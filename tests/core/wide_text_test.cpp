/*
 * Checks conversion between UTF-8, UTF-16 and wide strings, for valid text in both directions and
 * for broken input.
 */
#include "orva_core/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orva::wide_text {
namespace {

TEST(WideTextTest, RoundTripsEveryPlane) {
    const std::string texts[] = {"",         "plain",         "caf\u00e9",
                                 "\u20ac 5", "\U0001F600 ok", "\U0010FFFF"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(to_utf8(to_utf16(text)), text);
        EXPECT_EQ(to_utf8(to_wide(text)), text);
    }
    // Above U+FFFF a pair is needed: 1F600 less 10000 is F600, whose upper ten bits 3D give D83D
    // and lower ten bits 200 give DE00.
    EXPECT_EQ(to_utf16("\U0001F600"), (std::u16string{0xD83D, 0xDE00}));
}

TEST(WideTextTest, BrokenInputBecomesReplacementCharacters) {
    struct Case {
        std::u16string utf16;
        std::string utf8;
    };
    // In the last case just the first high surrogate is replaced; the second must still find its
    // partner.
    const Case from_utf16[] = {
        {{u'a', 0xD83D}, "a\uFFFD"},  // high surrogate at the end
        {{0xDE00, u'b'}, "\uFFFDb"},  // low surrogate alone
        {{0xD83D, 0xD83D, 0xDE00}, "\uFFFD\U0001F600"},
    };
    for (const Case& c : from_utf16) {
        EXPECT_EQ(to_utf8(c.utf16), c.utf8);
    }
    // Invalid UTF-8, one replacement per maximal subpart.
    EXPECT_EQ(to_utf16("a\xC3"), (std::u16string{u'a', 0xFFFD}));
    EXPECT_EQ(to_utf16("\xE2\x82x"), (std::u16string{0xFFFD, u'x'}));
    EXPECT_EQ(to_utf16("\xFF\xFE"), (std::u16string{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace orva::wide_text
