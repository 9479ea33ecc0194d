// Finding with the find options in UTF-8 lines, with RE2 for regular expressions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/text_matcher.h"

namespace quillbox {
namespace {

std::vector<std::string> found(const std::string& query, const FindOptions& options,
                               const std::string& line) {
    std::vector<std::string> out;
    for (const TextMatch& m : TextMatcher(query, options).matches_in(line)) {
        out.push_back(line.substr(m.start, m.end - m.start));
    }
    return out;
}

using Found = std::vector<std::string>;

TEST(TextMatcher, EachOptionAndTheirMix) {
    const FindOptions exact{};
    const FindOptions any_case{false, false, false};
    const FindOptions word{true, true, false};
    const FindOptions regex{true, false, true};
    const FindOptions regex_word_any_case{false, true, true};
    EXPECT_EQ(found("Cat", exact, "cat Cat CAT"), Found({"Cat"}));
    EXPECT_EQ(found("Cat", any_case, "cat Cat CAT"), Found({"cat", "Cat", "CAT"}));
    EXPECT_EQ(found("\xC3\xA9t\xC3\xA9", any_case, "\xC3\x89T\xC3\x89"),
              Found({"\xC3\x89T\xC3\x89"}));
    EXPECT_EQ(found("cat", word, "cat concat cat_x cat."), Found({"cat", "cat"}));
    // A letter beyond ASCII is part of the word.
    EXPECT_EQ(found("r", word, "r\xC3\xA9sultat r"), Found({"r"}));
    EXPECT_EQ(found("a.c", exact, "abc a.c"), Found({"a.c"}));
    EXPECT_EQ(found("a.c", regex, "abc a.c"), Found({"abc", "a.c"}));
    EXPECT_EQ(found("v[0-9]+", regex_word_any_case, "V12 v3x v4"), Found({"V12", "v4"}));
    EXPECT_EQ(found("^x", regex, "x x"), Found({"x"}));
    // An expression that matches the empty text finds only what is not empty.
    EXPECT_EQ(found("b*", regex, "abba"), Found({"bb"}));
}

TEST(TextMatcher, ABadExpressionSaysWhatIsWrong) {
    EXPECT_THROW(TextMatcher("", FindOptions{}), std::invalid_argument);
    try {
        TextMatcher("a(b", {true, false, true});
        FAIL() << "no error";
    } catch (const BadPattern& error) {
        EXPECT_NE(std::string(error.what()).find("missing )"), std::string::npos) << error.what();
    }
    // The same text as a plain query is fine.
    EXPECT_EQ(found("a(b", FindOptions{}, "xa(b"), Found({"a(b"}));
}

// Backtracking engines take time exponential in the line for this expression; RE2 stays
// linear, so a megabyte-long line answers at once.
TEST(TextMatcher, NoCatastrophicBacktrackingOnALongLine) {
    const std::string line(1'000'000, 'a');
    EXPECT_TRUE(found("(a+)+b", {true, false, true}, line).empty());
    EXPECT_TRUE(found("(a|aa)*c", {true, false, true}, line).empty());
}

TEST(TextMatcher, MatchesNeverSpanALineBreak) {
    const TextMatcher m("a.b", {true, false, true});
    TextMatch match{};
    EXPECT_FALSE(m.next_match("a\nb", 0, match));
    ASSERT_TRUE(m.next_match("a\nb axb", 0, match));
    EXPECT_EQ(match.start, 4u);
    const TextMatcher start("^b", {true, false, true});
    ASSERT_TRUE(start.next_match("ab\nbc", 0, match));
    EXPECT_EQ(match.start, 3u);
}

TEST(TextMatcher, ReplacementsFillInGroupsOfAnExpressionOnly) {
    const std::string line = "key=value";
    const TextMatcher regex("(\\w+)=(\\w+)", {true, false, true});
    const TextMatch m = regex.matches_in(line).at(0);
    EXPECT_EQ(regex.replacement_for(line, m, "\\2=\\1"), "value=key");
    EXPECT_THROW(regex.replacement_for(line, m, "\\7"), BadPattern);
    const TextMatcher plain("=", FindOptions{});
    EXPECT_EQ(plain.replacement_for(line, plain.matches_in(line).at(0), "\\1"), "\\1");
}

}  // namespace
}  // namespace quillbox
