/*
 * Checks the diff writer in three ways, depending on how far the right answer is fixed. Where only
 * one shortest script exists, the hunks must equal those of the diff program; where many exist,
 * the diff is applied to the old text and must give the new one. Headers, equal texts and missing
 * line ends are compared with literal strings. The tests need the diff and patch programs and
 * write their files into temporary directories; the random texts come from fixed seeds, so a
 * failing round can be repeated.
 */
#include "app/core/unified_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "orva_core/process.h"
#include "tests/app/gnu_patch.h"
#include "tests/support/temp_dir.h"

namespace quillbox {
namespace {

// Both bounds are included. No two lines are equal, which keeps the shortest script between a text
// and its edited copy unambiguous.
std::string numbered_lines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string replace_line(std::string text, int number, const std::string& with) {
    std::string old_line = "line " + std::to_string(number) + "\n";
    return text.replace(text.find(old_line), old_line.size(), with);
}

// The hunks that GNU diff -u writes for the two texts, without its two header lines.
std::string gnu_hunks(const orva::test::TempDir& dir, const std::string& a, const std::string& b) {
    orva::test::write_file(dir / "a", a);
    orva::test::write_file(dir / "b", b);
    auto result = orva::process::run({"diff", "-u", (dir / "a").string(), (dir / "b").string()});
    // diff exits with 0 for equal files, 1 for different ones and 2 for trouble, so only 2 is an
    // error.
    EXPECT_NE(result.exit_code, 2) << "diff failed";
    std::string out = result.output;
    // The two header lines hold temporary paths and file times, which can never match. Should no
    // line end be left, npos + 1 wraps to 0 and nothing is erased.
    for (int header = 0; header < 2 && !out.empty(); ++header)
        out.erase(0, out.find('\n') + 1);
    return out;
}

// Works only for a diff made with the names "old" and "new" and for texts that differ: an empty
// diff is shorter than the head, and the last substr would throw.
std::string hunks_of(const std::string& diff) {
    std::string expected_head = "--- old\n+++ new\n";
    EXPECT_EQ(diff.substr(0, expected_head.size()), expected_head);
    return diff.substr(expected_head.size());
}

struct Case {
    const char* name;
    std::string old_text;
    std::string new_text;
};

// Cases with a single shortest script, so that the hunks must be exactly GNU diff's.
TEST(UnifiedDiff, HunksAreThoseThatGnuDiffWrites) {
    const std::string ten = numbered_lines(1, 10);
    const std::string twenty = numbered_lines(1, 20);
    const Case cases[] = {
        {"change in the middle", ten, replace_line(ten, 5, "five\n")},
        {"change of the first line", ten, replace_line(ten, 1, "one\n")},
        {"change of the last line", ten, replace_line(ten, 10, "ten\n")},
        {"insertion at the start", ten, "new\n" + ten},
        {"insertion at the end", ten, ten + "new\n"},
        {"deletion of the first line", ten, replace_line(ten, 1, "")},
        {"deletion of the last line", ten, replace_line(ten, 10, "")},
        {"a single line", "x\n", "y\n"},
        {"into an empty text", "", "x\ny\n"},
        {"everything deleted", "x\ny\n", ""},
        {"changes 6 lines apart share a hunk", twenty,
         replace_line(replace_line(twenty, 9, "nine\n"), 2, "two\n")},
        {"changes 7 lines apart get two hunks", twenty,
         replace_line(replace_line(twenty, 10, "ten\n"), 2, "two\n")},
        {"last line loses its line end", "a\nb\n", "a\nb"},
        {"last line gets a line end", "a\nb", "a\nb\n"},
        {"last line without line end changed", "a\nb", "a\nc"},
        {"unchanged last line without line end as context", "a\nb\nc", "A\nb\nc"},
        {"insertion before a last line without line end", "a\nz", "a\nm\nz"},
    };
    orva::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hunks_of(unified_diff(c.old_text, c.new_text, "old", "new")),
                  gnu_hunks(dir, c.old_text, c.new_text));
    }
}

// Not even the two header lines may appear, so a caller can test for an empty string.
TEST(UnifiedDiff, EqualTextsGiveNoDiff) {
    EXPECT_EQ(unified_diff("", "", "old", "new"), "");
    EXPECT_EQ(unified_diff("a\nb", "a\nb", "old", "new"), "");
}

TEST(UnifiedDiff, HeadersNameBothSidesWithoutDates) {
    std::string diff = unified_diff("a\n", "b\n", "/p/f.txt", "/p/f.txt (edited)");
    EXPECT_EQ(diff, "--- /p/f.txt\n+++ /p/f.txt (edited)\n@@ -1 +1 @@\n-a\n+b\n");
}

// The marker follows the last line of each side separately and is not counted: "1,2" covers only "
// a" and the changed line.
TEST(UnifiedDiff, LastLinesWithoutLineEndAreMarked) {
    EXPECT_EQ(unified_diff("a\nold", "a\nnew", "o", "n"),
              "--- o\n+++ n\n@@ -1,2 +1,2 @@\n a\n-old\n\\ No newline at end of file\n"
              "+new\n\\ No newline at end of file\n");
}

TEST(UnifiedDiff, ScatteredChangesAreAShortestScript) {
    std::string old_text = numbered_lines(1, 2000);
    std::string new_text = old_text;
    int changed = 0;
    for (int n = 7; n <= 2000; n += 97, ++changed) {
        new_text = replace_line(new_text, n, "changed " + std::to_string(n) + "\n");
    }
    std::string diff = unified_diff(old_text, new_text, "o", "n");
    int removed = 0, added = 0;
    for (auto line : split_lines_keeping_ends(diff)) {
        // Each condition adds 0 or 1; the header lines start with the same signs and must be left
        // out.
        removed += line.starts_with("-") && !line.starts_with("---");
        added += line.starts_with("+") && !line.starts_with("+++");
    }
    EXPECT_EQ(removed, changed);
    EXPECT_EQ(added, changed);
}

std::string random_text(std::mt19937& random, int max_lines) {
    static const char* const lines[] = {"a\n", "b\n", "c\n", "{\n", "}\n", "\n"};
    std::uniform_int_distribution<int> count(0, max_lines), pick(0, 5), end(0, 3);
    std::string text;
    for (int n = count(random); n > 0; --n)
        text += lines[pick(random)];
    // About one text in four loses its last character, which is always a line end, so unended last
    // lines are covered too.
    if (!text.empty() && end(random) == 0)
        text.pop_back();
    return text;
}

// Random pairs of texts built from a few repeated lines: many equally short scripts exist,
// so only applying the diff can tell whether it is right.
TEST(UnifiedDiff, GnuPatchTurnsTheOldTextIntoTheNew) {
    orva::test::TempDir dir;
    std::mt19937 random(20261220);
    for (int round = 0; round < 150; ++round) {
        std::string old_text = random_text(random, 30);
        std::string new_text = random_text(random, 30);
        // Equal texts give an empty diff, which leaves patch nothing to apply.
        if (old_text == new_text)
            continue;
        SCOPED_TRACE("old:\n" + old_text + "\nnew:\n" + new_text);
        EXPECT_EQ(test::apply_with_patch(dir.path(), old_text,
                                         unified_diff(old_text, new_text, "o", "n")),
                  new_text);
    }
}

// Texts that share little but their common lines drive the search past its cost limit; the
// diff must still be exact.
TEST(UnifiedDiff, TextsThatShareLittleStillPatchExactly) {
    orva::test::TempDir dir;
    std::mt19937 random(7);
    std::string old_text, new_text;
    std::uniform_int_distribution<int> pick(0, 4);
    // Both texts are drawn from one generator in turn, so they differ although each has only five
    // distinct lines.
    for (int i = 0; i < 30000; ++i)
        old_text += std::to_string(pick(random)) + "\n";
    for (int i = 0; i < 30000; ++i)
        new_text += std::to_string(pick(random)) + "\n";
    EXPECT_EQ(
        test::apply_with_patch(dir.path(), old_text, unified_diff(old_text, new_text, "o", "n")),
        new_text);
}

// An empty text has no lines, an empty line is kept as a bare line end, and a final line end adds
// no empty piece after it.
TEST(UnifiedDiff, SplitKeepsLineEndsAndAnUnendedLastLine) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(split_lines_keeping_ends(""), V{});
    EXPECT_EQ(split_lines_keeping_ends("a\n\nb"), (V{"a\n", "\n", "b"}));
    EXPECT_EQ(split_lines_keeping_ends("a\n"), V{"a\n"});
}

}  // namespace
}  // namespace quillbox
