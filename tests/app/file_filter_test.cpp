// "Go to file": which names the letters typed match, and the project's files it lists.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/file_filter.h"
#include "app/core/project_file_names.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace quillbox {
namespace {

TEST(FileFilter, LettersMatchInOrderAnyCaseForAscii) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"", "anything", true},
        {"qapp", "app/ui/quillbox_app.cpp", true},
        {"QAPP", "app/ui/quillbox_app.cpp", true},
        {"ppaq", "app/ui/quillbox_app.cpp", false},
        {"app.cppx", "app/ui/quillbox_app.cpp", false},
        {"/u/q", "app/ui/quillbox_app.cpp", true},
        // Other characters match only themselves, whole.
        {"\xc3\xa9t\xc3\xa9", "docs/\xc3\xa9t\xc3\xa9.md", true},
        {"\xc3\x89", "docs/\xc3\xa9t\xc3\xa9.md", false},
        // A character's bytes must stand together: U+00E9 (C3 A9) is not in U+00C3 U+00A9
        // (C3 83 C2 A9).
        {"\xc3\xa9", "\xc3\x83\xc2\xa9", false},
        {"x", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_in_order(c.pattern, c.name), c.matches) << c.pattern << " in " << c.name;
    }
}

TEST(FileFilter, MatchingNamesKeepTheirOrderUpToTheLimit) {
    const std::vector<std::string> names{"a/x.cpp", "b.md", "c/x.h", "x", "y"};
    std::size_t total = 0;
    EXPECT_EQ(matching_names(names, "x", 2, total), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(total, 3u);
    EXPECT_EQ(matching_names(names, "zz", 10, total), std::vector<std::size_t>{});
    EXPECT_EQ(total, 0u);
}

// The walk and git's listing are the project search's (tested there); here the names as the
// quick list shows them.
TEST(ProjectFileNames, AreRelativeSortedAndOnlyOfFiles) {
    orva::test::TempDir dir;
    const fs::path project = dir / "project";
    orva::test::write_file(project / "src" / "main.cpp", "");
    orva::test::write_file(project / "README.md", "");
    orva::test::write_file(project / ".hidden" / "kept.txt", "");
    orva::test::write_file(project / ".git" / "HEAD", "");
    orva::test::write_file(dir / "outside" / "far.txt", "");
    fs::create_symlink(project, project / "src" / "loop");
    fs::create_symlink(dir / "outside", project / "elsewhere");
    EXPECT_EQ(project_file_names(project),
              (std::vector<std::string>{".hidden/kept.txt", "README.md", "src/main.cpp"}));
    EXPECT_EQ(project_file_names(dir / "missing"), std::vector<std::string>{});
    EXPECT_EQ(project_file_names(project / "README.md"), std::vector<std::string>{});
}

}  // namespace
}  // namespace quillbox
