/*
 * Checks path handling on two levels: forms worked out from the text alone, and canonical paths
 * resolved through real folders and links. The text tests mostly pass a Style, so Windows and
 * POSIX rules are both checked on whatever system runs them. The CanonicalTest cases build a small
 * tree, add links to it and compare what canonical_absolute returns with paths spelled without
 * links. Containment is asked of resolved paths there, because is_within compares components and a
 * link could make a path look inside a root that it leaves.
 */
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/skips.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using orva::paths::Style;

struct FormCase {
    std::string input;
    std::string normal;
    // Empty where the path ends in no name: a root, a bare drive, a share or ".". A final ".."
    // does count as a component.
    std::string last;
};

TEST(PathFormsTest, NormalFormWindows) {
    // Runs of slashes collapse and "." goes, but ".." and letter case stay. "C:\" keeps its slash
    // because "C:" alone means the current folder of that drive. Exactly two leading slashes start
    // a share, so "\\\a\b" with three becomes "\a\b", and "\\server\share\" keeps the final slash
    // that "\\server\share\dir\" loses.
    const FormCase cases[] = {
        {"C:/Users/Ann/project", "C:\\Users\\Ann\\project", "project"},
        {"C:\\Users\\\\Ann\\.\\project\\", "C:\\Users\\Ann\\project", "project"},
        {"c:/Work/../Src/./Main.CPP", "c:\\Work\\..\\Src\\Main.CPP", "Main.CPP"},
        {"C:\\", "C:\\", ""},
        {"C:/", "C:\\", ""},
        {"C:\\\\", "C:\\", ""},
        {"C:", "C:", ""},
        {"C:relative\\dir\\", "C:relative\\dir", "dir"},
        {"\\\\server\\share\\dir\\", "\\\\server\\share\\dir", "dir"},
        {"//server/share/dir/./x", "\\\\server\\share\\dir\\x", "x"},
        {"\\\\server\\share", "\\\\server\\share", ""},
        {"\\\\server\\share\\", "\\\\server\\share\\", ""},
        {"\\", "\\", ""},
        {"/Users//Ann/", "\\Users\\Ann", "Ann"},
        {"\\\\\\a\\b", "\\a\\b", "b"},
        {"project/src/..", "project\\src\\..", ".."},
        {"..\\..\\x", "..\\..\\x", "x"},
        {"./", ".", ""},
        {".", ".", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(orva::paths::normal_form(c.input, Style::windows), c.normal);
        EXPECT_EQ(orva::paths::last_component(c.input, Style::windows), c.last);
        // Idempotent: the normal form is its own normal form.
        EXPECT_EQ(orva::paths::normal_form(c.normal, Style::windows), c.normal);
    }
}

TEST(PathFormsTest, NormalFormPosix) {
    // Two leading slashes have no special meaning in this style: "//srv/x" becomes "/srv/x".
    // Dropping "." must not empty the path, so "." stays "." while "./src/" becomes "src"; only
    // empty input gives empty output.
    const FormCase cases[] = {
        {"/home/ann/project", "/home/ann/project", "project"},
        {"/home//ann/./project/", "/home/ann/project", "project"},
        {"/home/ann/../Bob/", "/home/ann/../Bob", "Bob"},
        {"/", "/", ""},
        {"//", "/", ""},
        {"//srv/x", "/srv/x", "x"},
        {"///a", "/a", "a"},
        {"a\\b/c", "a\\b/c", "c"},  // a back slash is an ordinary character here
        {"C:/x", "C:/x", "x"},
        {"./src/", "src", "src"},
        {"..", "..", ".."},
        {".", ".", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(orva::paths::normal_form(c.input, Style::posix), c.normal);
        EXPECT_EQ(orva::paths::last_component(c.input, Style::posix), c.last);
        EXPECT_EQ(orva::paths::normal_form(c.normal, Style::posix), c.normal);
    }
}

TEST(PathFormsTest, Utf8RoundTrip) {
    const std::string text = "/tmp/Zoë/日本/file.txt";

    const fs::path path = orva::paths::from_utf8(text);

    // Given out in the platform's form: back slashes throughout on Windows.
    EXPECT_EQ(orva::paths::utf8(path),
              orva::platform::is_windows ? "\\tmp\\Zoë\\日本\\file.txt" : text);
    // Splitting happens on the fs::path, so this shows that the conversion produced real
    // components and not just text that survives the way back.
    EXPECT_EQ(orva::paths::utf8(path.filename()), "file.txt");
    EXPECT_EQ(orva::paths::utf8(path.parent_path().filename()), "日本");
}

// Gives each test the folders root/sub, outside and rootx side by side. Tests add the links they
// need themselves, so those without links also run where links cannot be made.
class CanonicalTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_ / "root";
        outside_ = dir_ / "outside";
        fs::create_directories(root_ / "sub");
        fs::create_directories(outside_);
        fs::create_directories(dir_ / "rootx");
    }

    // Expected paths are built from this one and compared with resolved results, so a link inside
    // it would make them differ.
    orva::test::TempDir dir_;  // canonical already
    fs::path root_;
    fs::path outside_;
};

TEST_F(CanonicalTest, ResolvesLinksDotsAndRelativePaths) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    fs::create_directory_symlink(outside_, root_ / "escape");
    fs::create_directory_symlink(root_, dir_ / "root-link");
    // A relative target counts from the folder holding the link, root/sub, so this points to
    // root/outside, which does not exist, and not to the outside folder next to root.
    fs::create_directory_symlink("../outside", root_ / "sub" / "up");

    struct Case {
        fs::path input;
        fs::path expected;
    };
    // The existing part of a path is resolved and the rest is appended: root-link/sub/new/deeper
    // becomes root/sub/new/deeper although "new" is absent. A missing folder followed by ".."
    // cancels out.
    const Case cases[] = {
        {root_ / "sub" / ".." / "sub" / ".", root_ / "sub"},
        {root_ / "sub" / "", root_ / "sub"},
        {root_ / "escape" / "file.txt", outside_ / "file.txt"},
        {dir_ / "root-link", root_},
        {dir_ / "root-link" / "sub" / "new" / "deeper", root_ / "sub" / "new" / "deeper"},
        {root_ / "sub" / "up", dir_ / "root" / "outside"},
        {root_ / "missing" / ".." / "sub", root_ / "sub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Equality of fs::path compares components without touching the disk, and a trailing slash
        // adds an empty one, so the result must have lost it.
        EXPECT_EQ(orva::paths::canonical_absolute(c.input), c.expected);
    }
}

TEST_F(CanonicalTest, LinkDotDotFollowsTheLinkFirst) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    // "link/.." is the parent of the link's target, not the folder holding the link.
    fs::create_directories(outside_ / "deep");
    fs::create_directory_symlink(outside_ / "deep", root_ / "deep-link");

    // The link leads to outside/deep, whose parent is outside. Cancelling "deep-link/.." as text
    // would give root instead.
    EXPECT_EQ(orva::paths::canonical_absolute(root_ / "deep-link" / ".."), outside_);
}

TEST_F(CanonicalTest, DanglingLinkIsResolvedToWhereItPoints) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    // Writing through this link would create a file outside the root.
    fs::create_symlink(outside_ / "not-yet.txt", root_ / "trap.txt");

    // The target does not exist, so a plain existence check, which follows links, would report
    // trap.txt itself as missing. The link has to be read to learn where a write would land.
    const fs::path resolved = orva::paths::canonical_absolute(root_ / "trap.txt");

    EXPECT_EQ(resolved, outside_ / "not-yet.txt");
    EXPECT_FALSE(orva::paths::is_within(resolved, root_));
}

TEST_F(CanonicalTest, LinkLoopFallsBackToTheLexicalForm) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    // Each link names the other, so neither has a real target. The first is made while "b" is
    // still absent, which a symbolic link allows.
    fs::create_symlink(root_ / "b", root_ / "a");
    fs::create_symlink(root_ / "a", root_ / "b");

    // With nothing to follow, "a/.." is cancelled as text, which leaves root/sub.
    EXPECT_EQ(orva::paths::canonical_absolute(root_ / "a" / ".." / "sub"), root_ / "sub");
}

TEST_F(CanonicalTest, RelativeToTheWorkingDirectory) {
    const fs::path previous = fs::current_path();
    // The current folder belongs to the whole process. Both paths are resolved while root is
    // current, and the former folder is restored before the expectations run.
    fs::current_path(root_);

    const fs::path resolved = orva::paths::canonical_absolute("sub/../sub/new.txt");
    // An empty path stands for the current folder itself.
    const fs::path here = orva::paths::canonical_absolute("");

    fs::current_path(previous);
    EXPECT_EQ(resolved, root_ / "sub" / "new.txt");
    EXPECT_EQ(here, root_);
}

TEST_F(CanonicalTest, ContainmentOfRealPaths) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    fs::create_directory_symlink(outside_, root_ / "escape");
    // The two links cross, so the spelling misleads both ways: root/escape/page.md really lies in
    // outside, and outside/back-in/page.md really lies in root.
    fs::create_directory_symlink(root_, outside_ / "back-in");

    struct Case {
        fs::path input;
        bool within;
    };
    // The root counts as within itself, but its parent does not.
    const Case cases[] = {
        {root_, true},
        {root_ / "sub" / "page.md", true},
        {root_ / "escape" / "page.md", false},
        {root_ / "sub" / ".." / ".." / "outside", false},
        {outside_ / "back-in" / "page.md", true},
        {dir_ / "rootx" / "page.md", false},  // a sibling whose name extends the root's
        {dir_.path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const fs::path resolved = orva::paths::canonical_absolute(c.input);
        // The root is resolved as well, so both sides are compared in the same form.
        EXPECT_EQ(orva::paths::is_within(resolved, orva::paths::canonical_absolute(root_)),
                  c.within)
            << resolved;
    }
}

TEST(PathFormsTest, IsWithinComparesComponents) {
    struct Case {
        fs::path path;
        fs::path root;
        bool within;
    };
    // "/a/bc" begins with the text "/a/b" but its second component is "bc", so it is not inside. A
    // trailing slash on either side changes nothing. An empty root contains nothing, whereas "/"
    // contains every absolute path.
    const Case cases[] = {
        {"/a/b", "/a/b", true},
        {"/a/b/", "/a/b", true},
        {"/a/b", "/a/b/", true},
        {"/a/b/c/d", "/a/b", true},
        {"/a/bc", "/a/b", false},
        {"/a", "/a/b", false},
        {"/A/b", "/a/b", orva::platform::paths_ignore_case},
        {"a/b", "/a", false},
        {"/anything", "/", true},
        {"/a", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + " in " + c.root.string());
        // No style is passed, so case is judged by the platform's own rule, which is why the
        // "/A/b" case expects a platform constant.
        EXPECT_EQ(orva::paths::is_within(c.path, c.root), c.within);
    }
}

TEST(PathFormsTest, IsWithinInTheWindowsStyleIgnoresCaseAndSlashDirection) {
    struct Case {
        std::string path;
        std::string root;
        bool within;
    };
    // Case is ignored beyond ASCII too, as the pair of umlauts shows. Drive, server and share must
    // match as well: another share on the same server is outside.
    const Case cases[] = {
        {"C:\\Work\\Src\\a.cpp", "c:/work/src", true},
        {"C:\\Work\\\u00c4rger", "C:\\work\\\u00e4rger\\", true},
        {"C:\\Work2", "C:\\Work", false},
        {"D:\\Work", "C:\\Work", false},
        {"\\\\Server\\Share\\x", "\\\\server\\share", true},
        {"\\\\server\\other\\x", "\\\\server\\share", false},
        {"Work\\x", "C:\\Work", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " in " + c.root);
        // On POSIX an fs::path takes a back slash as part of a name, so splitting these paths has
        // to follow the style passed in.
        EXPECT_EQ(orva::paths::is_within(orva::paths::from_utf8(c.path),
                                         orva::paths::from_utf8(c.root), Style::windows),
                  c.within);
    }
}

TEST(PathFormsTest, SamePathComparesNormalFormsByStyle) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool windows;
        bool posix;
    };
    // "/a/../b" and "/b" differ in both styles because the normal form keeps "..": if "/a" were a
    // link, they could name different files.
    const Case cases[] = {
        {"/a/b/", "/a//./b", true, true},        {"C:/Work/", "c:\\work", true, false},
        {"/\u00c4/b", "/\u00e4/b", true, false}, {"/a/b", "/a/c", false, false},
        {"/a/../b", "/b", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(orva::paths::same_path(c.a, c.b, Style::windows), c.windows);
        EXPECT_EQ(orva::paths::same_path(c.a, c.b, Style::posix), c.posix);
    }
}

TEST(PathFormsTest, NameEndsWithIgnoresCaseInTheWindowsStyleOnly) {
    struct Case {
        std::string_view name;
        std::string_view suffix;
        bool windows;
        bool posix;
    };
    // A name may consist of the suffix alone, but "md" is shorter than ".md" and fails. "\xC3" is
    // an incomplete UTF-8 sequence, and the ASCII ending after it must still match without regard
    // to case.
    const Case cases[] = {
        {"note.md", ".md", true, true},    {"NOTE.MD", ".md", true, false},
        {"note.mdx", ".md", false, false}, {"md", ".md", false, false},
        {".md", ".md", true, true},        {"\xC3.Md", ".md", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ends with " + std::string(c.suffix));
        EXPECT_EQ(orva::paths::name_ends_with(c.name, c.suffix, Style::windows), c.windows);
        EXPECT_EQ(orva::paths::name_ends_with(c.name, c.suffix, Style::posix), c.posix);
    }
}

}  // namespace
