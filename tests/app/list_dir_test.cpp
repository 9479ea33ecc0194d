/*
 * Fills real temporary folders and checks what _list_dir returns for them: the order, the cap and
 * the result for a path that cannot be listed. The order has three keys, applied in turn: folders
 * before files, then the lower-cased name, then the order in which the system gave the entries.
 * Most tests reduce the returned paths to file names with names(), which keeps their order, and
 * compare them with a literal list.
 */
#include "app/core/list_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox {
namespace {

std::vector<std::string> names(const std::vector<fs::path>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths)
        out.push_back(p.filename().string());
    return out;
}

TEST(ListDir, DirectoriesFirstThenFilesByLowerCasedName) {
    orva::test::TempDir dir;
    fs::create_directory(dir / "zeta");
    for (const char* name : {"b.txt", "A.txt", "c.txt"})
        orva::test::write_file(dir / name, "");
    auto listed = _list_dir(dir.path());
    EXPECT_EQ(names(listed), (std::vector<std::string>{"zeta", "A.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(listed.front(), dir / "zeta");
}

// Comparing lower-cased names puts `_x` before `Apple`, because `_` (0x5F) sorts below `a` (0x61)
// though above `A` (0x41). Digits are compared as characters too, so `10` comes before `9`.
TEST(ListDir, OrdersByCodePointsAndListsHiddenEntries) {
    orva::test::TempDir dir;
    // The literal is split because `c` is a hexadecimal digit: written in one piece, the escape
    // `\x89` would swallow it.
    for (const char* name : {"\xc3\x89"
                             "clair",
                             "zebra", ".hidden", "Apple", "_x", "10", "9"}) {
        orva::test::write_file(dir / name, "");
    }
    // U+00C9 lower-cases to U+00E9, which sorts after every ASCII letter.
    EXPECT_EQ(names(_list_dir(dir.path())),
              (std::vector<std::string>{".hidden", "10", "9", "_x", "Apple", "zebra",
                                        "\xc3\x89"
                                        "clair"}));
}

TEST(ListDir, LinksCountAsWhatTheyPointTo) {
    orva::test::TempDir dir;
    fs::create_directory(dir / "real_dir");
    orva::test::write_file(dir / "a_file", "");
    fs::create_directory_symlink(dir / "real_dir", dir / "z_link_to_dir");
    // The target does not exist, so the link cannot count as a folder; it is still listed, among
    // the files.
    fs::create_symlink(dir / "gone", dir / "b_broken_link");
    EXPECT_EQ(names(_list_dir(dir.path())),
              (std::vector<std::string>{"real_dir", "z_link_to_dir", "a_file", "b_broken_link"}));
    EXPECT_TRUE(is_directory_entry(dir / "z_link_to_dir"));
    EXPECT_FALSE(is_directory_entry(dir / "b_broken_link"));
}

// There are 250 entries for a default cap of 200. All 30 folders must survive, followed by 170 of
// the files; cutting before sorting could drop folders, depending on the system's order.
TEST(ListDir, CapIsAppliedAfterSortingSoDirectoriesAreKept) {
    orva::test::TempDir dir;
    // Files whose names sort before every directory's name.
    for (int i = 0; i < 220; ++i)
        orva::test::write_file(dir / ("a" + std::to_string(i)), "");
    for (int i = 0; i < 30; ++i)
        fs::create_directory(dir / ("z" + std::to_string(i)));
    auto listed = _list_dir(dir.path());
    ASSERT_EQ(listed.size(), 200u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // The folders fill indexes 0 to 29 exactly, which checks both that none is lost and that
        // none stands among the files.
        EXPECT_EQ(fs::is_directory(listed[i]), i < 30) << listed[i];
    }
    EXPECT_EQ(_list_dir(dir.path(), 5).size(), 5u);
    EXPECT_TRUE(_list_dir(dir.path(), 0).empty());
}

// All three names lower-case to `readme`, so only a stable sort leaves them as they came. The
// expected order is read from the folder itself, since it depends on the file system.
TEST(ListDir, EqualKeysKeepTheSystemsOrder) {
    orva::test::TempDir dir;
    for (const char* name : {"Readme", "README", "readme"})
        orva::test::write_file(dir / name, "");
    std::vector<std::string> system_order;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        system_order.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names(_list_dir(dir.path())), system_order);
}

// A missing path and a path that is a regular file both give an empty list, not an exception.
TEST(ListDir, NoFolderGivesNoEntries) {
    orva::test::TempDir dir;
    orva::test::write_file(dir / "file", "x");
    EXPECT_TRUE(_list_dir(dir / "missing").empty());
    EXPECT_TRUE(_list_dir(dir / "file").empty());
}

}  // namespace
}  // namespace quillbox
