// The indent style found from a file's lines and from its `.editorconfig` files, and the
// rules of the indenting keys on one line.

#include <gtest/gtest.h>

#include <string>

#include "app/core/editorconfig.h"
#include "app/core/indentation.h"
#include "tests/support/temp_dir.h"

namespace quillbox {
namespace {

// The width is the step between levels, not the deepest indent: the two-space case reaches four
// columns and still gives 2. Text without a usable indent falls back to four spaces, and tabs are
// reported with a width of 8.
TEST(DetectIndent, TakesTheStyleTheLinesUse) {
    struct Case {
        const char* name;
        std::string text;
        bool tabs;
        int width;
    } cases[] = {
        {"new file", "", false, 4},
        {"no indented line", "a\nb\n", false, 4},
        {"two spaces", "a {\n  b {\n    c\n  }\n}\n", false, 2},
        {"four spaces", "def f():\n    if x:\n        y\n    z\n", false, 4},
        {"tabs", "int f() {\n\tint x;\n\tif (x) {\n\t\ty();\n\t}\n}\n", true, 8},
        {"a comment's one space is no level",
         "/*\n * one\n * two\n * three\n */\nint f() {\n    x;\n}\n", false, 4},
        {"alignment past eight is left out", "call(a,\n                b);\nif x:\n  y\n", false,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IndentStyle style = detect_indent(c.text);
        EXPECT_EQ(style.tabs, c.tabs);
        EXPECT_EQ(style.width, c.width);
    }
}

TEST(IndentKeys, EnterTabShiftTabAndBackspace) {
    const IndentStyle four{};
    const IndentStyle tabs{true, 8, 8};
    // Enter copies the line's leading whitespace and adds one level if the text, trailing blanks
    // aside, ends in an opener of that language: `{` or `(` in C++, `:` in Python. So four columns
    // before `if (x) {` become eight, while `public:` in C++ adds nothing and plain text just
    // repeats its tab.
    EXPECT_EQ(indent_after_enter(Language::c_cpp, u"    if (x) {", four), u"        ");
    EXPECT_EQ(indent_after_enter(Language::c_cpp, u"    call(", four), u"        ");
    EXPECT_EQ(indent_after_enter(Language::c_cpp, u"    x = 1;  ", four), u"    ");
    EXPECT_EQ(indent_after_enter(Language::python, u"def f():  ", four), u"    ");
    EXPECT_EQ(indent_after_enter(Language::c_cpp, u"public:", four), u"");
    EXPECT_EQ(indent_after_enter(Language::plain, u"\tnotes {", four), u"\t");
    EXPECT_EQ(indent_after_enter(Language::javascript, u"\tf({", tabs), u"\t\t");

    // With spaces, Tab fills up to the next multiple of the width instead of adding a fixed
    // amount: after `ab`, at column 2, two spaces reach column 4. With tabs it inserts one tab
    // character.
    EXPECT_EQ(tab_insertion(u"", four), u"    ");
    EXPECT_EQ(tab_insertion(u"ab", four), u"  ");
    EXPECT_EQ(tab_insertion(u"\t", four), u"    ");  // a tab reaches column 8
    EXPECT_EQ(tab_insertion(u"  ", tabs), u"\t");

    // The result counts characters to remove, not columns. Six spaces lose 4, but a leading tab is
    // a single character, and in the mixed case the two spaces go together with the tab after
    // them, which makes 3. A line without indent gives 0, so nothing of its text is removed.
    EXPECT_EQ(unindent_length(u"      x", four), 4u);
    EXPECT_EQ(unindent_length(u"  x", four), 2u);
    EXPECT_EQ(unindent_length(u"\t\tx", four), 1u);
    EXPECT_EQ(unindent_length(u"  \tx", four), 3u);
    EXPECT_EQ(unindent_length(u"x", four), 0u);

    // The argument is the text before the cursor. If it is all spaces, Backspace returns to the
    // previous level: from column 8 it takes 4, from column 6 it takes 2. Once there is other text
    // before the cursor, or the style is tabs, it takes one character.
    EXPECT_EQ(backspace_length(u"        ", four), 4u);
    EXPECT_EQ(backspace_length(u"      ", four), 2u);
    EXPECT_EQ(backspace_length(u"  x ", four), 1u);
    EXPECT_EQ(backspace_length(u"    ", tabs), 1u);
}

// A pattern without a slash is tried on the file name at any depth, and one with a slash on the
// path from the top. `*` stops at a slash while `**` crosses it. Braces need a comma or a number
// range to be special; `{single}` and an unclosed brace are matched as plain text.
TEST(EditorConfigGlob, MatchesAsOtherEditorsDo) {
    struct Case {
        const char* glob;
        const char* path;
        bool matches;
    } cases[] = {
        {"*", "src/main.cpp", true},
        {"*.py", "tools/run.py", true},
        {"*.py", "tools/run.pyc", false},
        {"*.{js,ts}", "web/app.ts", true},
        {"*.{js,ts}", "web/app.tsx", false},
        {"src/*.c", "src/a.c", true},
        {"src/*.c", "src/deep/a.c", false},
        {"src/**.c", "src/deep/a.c", true},
        {"/lib/**", "lib/x/y.h", true},
        {"/lib/**", "other/lib/y.h", false},
        {"Makefile", "sub/Makefile", true},
        {"file?.txt", "file1.txt", true},
        {"file?.txt", "file12.txt", false},
        {"[abc].md", "b.md", true},
        {"[!abc].md", "b.md", false},
        {"v{1..3}.txt", "v2.txt", true},
        {"v{1..3}.txt", "v4.txt", false},
        {"{single}.txt", "{single}.txt", true},
        {"unclosed{a,b", "unclosed{a,b", true},
        {"a.b", "axb", false},  // a dot is a dot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editorconfig_glob_matches(c.glob, c.path), c.matches) << c.glob << " " << c.path;
    }
}

TEST(EditorConfig, NearerFilesAndLaterSectionsWinUpToTheRoot) {
    orva::test::TempDir dir;
    // Above the root: never read.
    orva::test::write_file(dir / ".editorconfig", "[*]\nindent_size = 7\n");
    // `[*.go]` changes the style alone and keeps the sizes from `[*]`. `indent_size = tab` in
    // `[Makefile]` means the value of tab_width, hence the expected width of 4.
    orva::test::write_file(dir / "project/.editorconfig",
                           "root = true\n# the project\n[*]\nindent_style = space\n"
                           "indent_size = 4\ntab_width = 4\n[*.go]\nindent_style = tab\n"
                           "[Makefile]\nindent_style = tab\nindent_size = tab\n");
    // Settings merge key by key: app.js takes its width of 2 from here, but its style and its
    // tab_width of 4 from the project's file. A size that is not a number is ignored, so site.css
    // keeps the inherited 4.
    orva::test::write_file(dir / "project/web/.editorconfig",
                           "[*.js]\nindent_size = 2\n[*.css]\nindent_size = nonsense\n");
    const std::string four_spaces = "x\n";
    struct Case {
        const char* file;
        bool tabs;
        int width;
        int tab_width;
    } cases[] = {
        {"project/a.cpp", false, 4, 4},        {"project/main.go", true, 4, 4},
        {"project/Makefile", true, 4, 4},      {"project/web/app.js", false, 2, 4},
        {"project/web/site.css", false, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The lines say tabs; the configuration wins where it speaks.
        const IndentStyle style = indent_for_file(dir / c.file, "a {\n\tb\n\tc\n}\n");
        EXPECT_EQ(style.tabs, c.tabs);
        EXPECT_EQ(style.width, c.width);
        EXPECT_EQ(style.tab_width, c.tab_width);
    }
}

TEST(EditorConfig, WithoutOneTheLinesDecide) {
    orva::test::TempDir dir;
    orva::test::write_file(dir / "a.py", "");
    const IndentStyle style = indent_for_file(dir / "a.py", "if x:\n  y\n");
    EXPECT_FALSE(style.tabs);
    EXPECT_EQ(style.width, 2);
    // Text that has no path yet skips the configuration lookup, and being empty it ends at the
    // default width.
    EXPECT_EQ(indent_for_file(std::nullopt, "").width, 4);
}

}  // namespace
}  // namespace quillbox
