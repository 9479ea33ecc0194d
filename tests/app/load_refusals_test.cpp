// Files the editor refuses to load, and lines it shows without wrapping.

#include <unistd.h>
#include <QPlainTextEdit>

#include <filesystem>
#include <optional>

#include "app/core/load_limits.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

using LoadRefusalTest = WindowTest;

// A file of `size` bytes that takes no room on the disk.
void make_sparse(const fs::path& file, std::uintmax_t size) {
    orva::test::write_file(file, "x");
    ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
}

// A refused file opens no tab and asks nothing: the file in front keeps its unsaved edits.
TEST_F(LoadRefusalTest, RefusedFilesSayWhyAndLeaveTheOpenFilesAlone) {
    std::string nul_late(BINARY_PROBE_BYTES - 1, 'a');
    nul_late.push_back('\0');
    struct Case {
        std::string name;
        std::string bytes;
        std::uintmax_t sparse_size;  // when not zero, a sparse file of this size instead
        std::string reason;
    } cases[] = {
        {"huge.log", "", MAX_FILE_BYTES + 1, "is 128.0 MiB (134217729 bytes)"},
        {"vast.img", "", std::uintmax_t{30} << 30, "is 30.0 GiB (32212254720 bytes)"},
        {"program.bin",
         std::string("\x7f"
                     "ELF\0\1",
                     6),
         0, "is a binary file"},
        {"late.bin", nul_late, 0, "is a binary file"},
        {"minified.js", std::string(5'000'000, 'x'), 0,
         "has a line of 5000000 bytes; the editor opens lines of at most 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case: removing the file in the editor would be a deletion under its
        // feet, which the window reports and offers to save.
        const auto project = dir / (std::string("project-") + c.name);
        orva::test::write_file(project / "good.txt", "good\n");
        if (c.sparse_size > 0)
            make_sparse(project / c.name, c.sparse_size);
        else
            orva::test::write_file(project / c.name, c.bytes);
        open_project(project);  // asks about good.txt of the project before
        shown.clear();
        double_click_row("good.txt");
        edit_editor("good, edited\n");
        double_click_row(c.name);

        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(shown_of("error").size(), 1u);
        const std::string message = shown_of("error")[0].text.toStdString();
        EXPECT_NE(message.find((project / c.name).string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(tab_texts(), std::vector<std::string>{"good.txt \u25cf"});
        EXPECT_EQ(editor_text(), "good, edited\n");
        EXPECT_EQ(app->current_file(), project / "good.txt");
        save_answers.push_back(SaveChoice::discard);  // the next project closes good.txt
    }
}

TEST_F(LoadRefusalTest, ANulPastTheProbedBytesIsText) {
    std::string bytes(BINARY_PROBE_BYTES, 'a');
    bytes.push_back('\0');
    bytes.push_back('\n');
    load_new_file("data.txt", bytes);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(editor_text(), bytes);
}

// Wrapping a line without break opportunities takes time that grows with its square; such a
// line is shown unwrapped, in the editor and in the preview, and so is a text of very many
// lines.
TEST_F(LoadRefusalTest, ALongLineIsShownUnwrapped) {
    const std::string long_line(1'000'000, 'x');
    std::string at_the_limit(WRAP_LINE_LIMIT - 1, 'y');  // its diff line has one byte more
    at_the_limit.push_back('\n');
    // Each time a wrapped line takes a row more, the widget counts the rows of every line.
    std::string many_lines;
    for (std::size_t i = 0; i < WRAP_LINE_COUNT_LIMIT; ++i) {
        many_lines += "line\n";
    }
    const std::string just_few_enough = many_lines.substr(0, many_lines.size() - 5);
    struct Case {
        std::string text;
        QPlainTextEdit::LineWrapMode mode;
        std::optional<QPlainTextEdit::LineWrapMode> diff_mode = std::nullopt;  // else `mode`
    } cases[] = {
        {"short lines\nonly\n", QPlainTextEdit::WidgetWidth},
        {at_the_limit, QPlainTextEdit::WidgetWidth},
        {"head\n" + long_line + "\ntail\n", QPlainTextEdit::NoWrap},
        {long_line, QPlainTextEdit::NoWrap},
        // The preview of the edit below holds a few lines only.
        {many_lines, QPlainTextEdit::NoWrap, QPlainTextEdit::WidgetWidth},
        {just_few_enough, QPlainTextEdit::WidgetWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        load_new_file("code.js", c.text);
        ASSERT_EQ(editor_text(), c.text);
        EXPECT_EQ(editor()->lineWrapMode(), c.mode);
        edit_editor(c.text + "more\n");
        click("Preview diff");
        EXPECT_EQ(diff_view()->lineWrapMode(), c.diff_mode.value_or(c.mode));
        editor()->document()->setModified(false);
    }
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace quillbox::test
