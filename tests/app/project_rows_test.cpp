/*
 * Checks both directions between a path and its row in the file list: row_text puts the marker
 * before a folder's name, and child_path_for_row takes it off and joins the rest to the parent
 * folder.
 */
#include "app/core/project_rows.h"

#include <gtest/gtest.h>

namespace quillbox {
namespace {

TEST(ProjectRows, DirectoriesCarryTheMarker) {
    EXPECT_EQ(row_text("/p/zeta", true), "[dir] zeta");
    EXPECT_EQ(row_text("/p/A.txt", false), "A.txt");
}

// The marker goes once, and only together with its space: `[dir] [dir] x` gives `[dir] x`, while
// `[dir]x` is a name of its own.
TEST(ProjectRows, OnlyALeadingMarkerIsRemoved) {
    struct Case {
        const char* row;
        const char* name;
    } cases[] = {
        {"[dir] zeta", "zeta"},
        {"notes.txt", "notes.txt"},
        {"a[dir] b.txt", "a[dir] b.txt"},
        {"[dir] [dir] x", "[dir] x"},
        {"[dir]x", "[dir]x"},
        {"\xc3\xa9t\xc3\xa9.txt", "\xc3\xa9t\xc3\xa9.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(child_path_for_row("/p", c.row), std::filesystem::path("/p") / c.name) << c.row;
    }
}

}  // namespace
}  // namespace quillbox
