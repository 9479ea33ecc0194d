/*
 * Checks the text listing of a project folder: one line for each entry, two spaces of indent for
 * each level below the first, and a slash after folder names. The ListingTree tests share a small
 * tree that is built afresh for each of them, and compare whole listings to pin order, limits and
 * the treatment of links. The DirectoryListing tests build their own folders for paths that are no
 * folder, for the default limits on large folders, and for folders that may not be read.
 */
#include "summit_module/directory_listing.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/summit_module/context_fixtures.h"
#include "tests/support/skips.h"

namespace summit_module {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using orva::test::TempDir;
using orva::test::write_file;

// B.txt, a/{c.txt, d/{e.txt, f/{g.txt}}}, b.txt
class ListingTree : public ::testing::Test {
protected:
    TempDir folder;

    // Two names that differ only in letter case where a file system tells them apart; on
    // Windows, where they would name one file, another capital name keeps the order's point.
    static constexpr const char* capital = orva::platform::paths_ignore_case ? "A.txt" : "B.txt";

    // The files are written out of listing order, so a correct result cannot simply come from the
    // order of creation.
    void SetUp() override {
        write_file(folder / "b.txt", "");
        write_file(folder / capital, "");
        write_file(folder / "a" / "c.txt", "");
        write_file(folder / "a" / "d" / "e.txt", "");
        write_file(folder / "a" / "d" / "f" / "g.txt", "");
    }

    // An absent limit leaves the choice to the listing's own defaults, which several tests rely
    // on.
    Lines list(std::optional<int> max_entries = std::nullopt,
               std::optional<int> max_depth = std::nullopt) {
        return get_project_directory_contents(orva::paths::utf8(folder.path()), max_entries,
                                              max_depth);
    }
};

TEST_F(ListingTree, ThreeLevelsInCodePointOrder) {
    // Capitals sort before small letters, so "B.txt" comes before "a/" and "b.txt" after it, with
    // files and folders mixed. g.txt lies on the fourth level and is missing because the default
    // depth is three.
    EXPECT_EQ(list(), (Lines{capital, "a/", "  c.txt", "  d/", "    e.txt", "    f/", "b.txt"}));
}

TEST_F(ListingTree, TheDepthLimitsTheLevels) {
    EXPECT_EQ(list(std::nullopt, 1), (Lines{capital, "a/", "b.txt"}));
    EXPECT_EQ(list(std::nullopt, 2), (Lines{capital, "a/", "  c.txt", "  d/", "b.txt"}));
    // Depth 0 acts like depth 1: the top level is shown in any case.
    EXPECT_EQ(list(std::nullopt, 0), (Lines{capital, "a/", "b.txt"}));
}

TEST_F(ListingTree, TheEntryLimitCountsTheTopLevelOnly) {
    // The limit of 2 takes the capital name and "a/" and drops "b.txt". The four lines inside "a/"
    // are not counted, so six lines come back.
    EXPECT_EQ(list(2), (Lines{capital, "a/", "  c.txt", "  d/", "    e.txt", "    f/"}));
    EXPECT_EQ(list(0), Lines{});
    // Unlike the depth, a limit of zero or less gives an empty listing.
    EXPECT_EQ(list(-3), Lines{});
}

TEST_F(ListingTree, FolderLinksThatLeaveTheProjectAreShownButNotOpened) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    TempDir outside;
    write_file(outside / "secret" / "key", "");
    fs::create_directory_symlink(outside.path(), folder / "escape");
    // A relative link is resolved from the folder that holds it: from a/, two steps up lead to the
    // parent of the project. The link reaches its target only because both temporary folders lie
    // side by side.
    fs::create_directory_symlink(fs::path("..") / ".." / outside.path().filename(),
                                 folder / "a" / "relative-escape");
    fs::create_directory_symlink(folder / "a" / "d", folder / "inner");
    // "inner/" points to a folder within the project, so it is opened like any other, and its
    // lines count from its own level: g.txt is now on the third level and is shown. The two
    // escaping links appear as folder names with nothing beneath them.
    EXPECT_EQ(list(),
              (Lines{"B.txt", "a/", "  c.txt", "  d/", "    e.txt", "    f/", "  relative-escape/",
                     "b.txt", "escape/", "inner/", "  e.txt", "  f/", "    g.txt"}));
}

TEST(DirectoryListing, NotADirectoryGivesNothing) {
    TempDir folder;
    write_file(folder / "file.txt", "");
    // An empty path, a missing one and a plain file all give an empty list instead of an
    // exception.
    EXPECT_EQ(get_project_directory_contents(""), Lines{});
    EXPECT_EQ(get_project_directory_contents((folder / "missing").string()), Lines{});
    EXPECT_EQ(get_project_directory_contents((folder / "file.txt").string()), Lines{});
}

TEST(DirectoryListing, SixHundredEntriesGiveTheFirstFiveHundredWithTheirNestedLines) {
    TempDir folder;
    for (int i = 0; i < 600; ++i) {
        char name[8];
        // The zero padding makes name order equal number order, so the first 500 are e000 to e499.
        std::snprintf(name, sizeof name, "e%03d", i);
        if (i % 100 == 0) {
            write_file(folder / name / "inner", "");
        } else {
            write_file(folder / name, "");
        }
    }
    const Lines lines = get_project_directory_contents(folder.path().string());
    Lines top;
    // Nested lines start with a space, so this keeps the top level only.
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(top),
                 [](const std::string& line) { return line.front() != ' '; });
    ASSERT_EQ(top.size(), 500u);
    EXPECT_EQ(top.front(), "e000/");
    EXPECT_EQ(top.back(), "e499");
    // Every hundredth entry is a folder with one file. Five of them, e000 to e400, fall within the
    // first 500, which gives 500 + 5 lines.
    EXPECT_EQ(lines.size(), 505u);
    EXPECT_EQ(lines[0], "e000/");
    EXPECT_EQ(lines[1], "  inner");
    EXPECT_EQ(lines[2], "e001");
}

TEST(DirectoryListing, DeeperLevelsShowTheirFirstEightyAndTwentyFive) {
    TempDir folder;
    for (int i = 0; i < 100; ++i) {
        write_file(folder / "top" / ("s" + std::to_string(1000 + i)), "");
        write_file(folder / "top" / "a-sub" / ("t" + std::to_string(1000 + i)), "");
    }
    const Lines lines = get_project_directory_contents(folder.path().string());
    // "top/" holds 101 entries and shows 80: "a-sub/", which sorts first, and 79 files, s1000 to
    // s1078. "a-sub/" shows 25 of its 100 files. With the line for "top/" itself that makes 106.
    ASSERT_EQ(lines.size(), 1u + 1u + 25u + 79u);
    EXPECT_EQ(lines[1], "  a-sub/");
    EXPECT_EQ(lines[2], "    t1000");
    EXPECT_EQ(lines[26], "    t1024");
    EXPECT_EQ(lines[27], "  s1000");
    EXPECT_EQ(lines.back(), "  s1078");
}

TEST(DirectoryListing, AFirstLevelFolderThatCannotBeListedIsMarked) {
    if (!test::permissions_bind_this_user()) {
        GTEST_SKIP() << orva::test::permission_bits_do_not_bind;
    }
    TempDir folder;
    write_file(folder / "closed" / "x", "");
    write_file(folder / "open" / "sub" / "closed" / "y", "");
    // The files inside must be written first, since nothing can be created in the folder once its
    // permissions are gone.
    fs::permissions(folder / "closed", fs::perms::none);
    fs::permissions(folder / "open" / "sub" / "closed", fs::perms::none);
    // Depth 4 is needed for the listing to try to open the inner "closed", which is itself on
    // level three. Only the top-level folder gets the extra line saying that there is no access;
    // the deeper one looks like an empty folder.
    EXPECT_EQ(get_project_directory_contents(folder.path().string(), std::nullopt, 4),
              (Lines{"closed/", "closed (нет доступа)", "open/", "  sub/", "    closed/"}));
}

TEST(DirectoryListing, AFolderThatCannotBeListedSaysSo) {
    if (!test::permissions_bind_this_user()) {
        GTEST_SKIP() << orva::test::permission_bits_do_not_bind;
    }
    TempDir folder;
    fs::create_directory(folder / "closed");
    fs::permissions(folder / "closed", fs::perms::none);
    // When the listed folder itself cannot be read, a single message line comes back, so the
    // caller can tell this from a missing folder, which gives no lines.
    EXPECT_EQ(get_project_directory_contents((folder / "closed").string()),
              (Lines{"(нет доступа к папке)"}));
}

}  // namespace
}  // namespace summit_module
