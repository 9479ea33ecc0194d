// The preview is an exact unified diff: GNU patch turns the file's text, as the editor reads
// it, into the editor's text.

#include <filesystem>
#include <string>

#include "orva_core/text_file.h"
#include "tests/app/gnu_patch.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

std::string numbered(int count) {
    std::string text;
    // Counts from 1 and ends each line with a break, so numbered(9) is an exact prefix of
    // numbered(10), which the cases at the end of the text rely on.
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

std::string with_changed_lines(int count, int every) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += (i % every == 0 ? "changed " : "line ") + std::to_string(i) + "\n";
    }
    return text;
}

struct Edit {
    const char* name;
    std::string on_disk;  // the file's bytes
    // Uses \n alone even where on_disk has CR LF or lone CR, because that is how the editor holds
    // its text.
    std::string edited;   // the editor's text when previewing
    bool delete_file = false;
};

using DiffPreviewPatchTest = WindowTest;

TEST_F(DiffPreviewPatchTest, PatchReproducesTheEditorsText) {
    const std::string ten = numbered(10);
    const Edit edits[] = {
        {"insertion at the start", ten, "first\n" + ten},
        {"insertion at the end", ten, ten + "last\n"},
        {"insertion in the middle", ten, numbered(5) + "middle\n" + ten.substr(numbered(5).size())},
        {"deletion at the start", ten, ten.substr(7)},
        {"deletion at the end", ten, numbered(9)},
        {"change at the start", ten, "LINE 1\n" + ten.substr(7)},
        {"change at the end", ten, numbered(9) + "LINE 10\n"},
        {"last line loses its line break", ten, ten.substr(0, ten.size() - 1)},
        {"last line gets a line break", "a\nb", "a\nb\n"},
        {"last line without a line break changed", "a\nb", "a\nc"},
        {"text added after a last line without a line break", "a\nb", "a\nb\nc"},
        {"CR LF file changed", "one\r\ntwo\r\nthree\r\n", "one\n2\nthree\n"},
        {"lone CR file changed", "one\rtwo\rthree", "one\ntwo\nthree\nfour"},
        {"empty file filled", "", "new\ntext"},
        {"file emptied", ten, ""},
        {"deleted file", ten, ten + "more\n", true},
        {"invalid UTF-8 kept elsewhere", "caf\xe9\nbar\n", "caf\xef\xbf\xbd\nbaz\n"},
        {"scattered changes", numbered(400), with_changed_lines(400, 37)},
        {"blank lines and repeats", "\n\n{\n}\n\n{\n}\n", "{\n\n}\n\n\n{\n}\n{\n"},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        fs::path file = load_new_file("subject.txt", edit.on_disk);
        // What the editor reads the file as, before any change.
        std::string as_read = orva::text_file::read_text(file);
        // The patch base was read first, through read_text and not as raw bytes: the lone byte E9
        // is EF BF BD on both sides, so only bar to baz differs.
        edit_editor(edit.edited);
        if (edit.delete_file) {
            // Removed after the edit but before the preview, so the old side of the diff is empty
            // and patch has to build the whole text from nothing.
            fs::remove(file);
            as_read.clear();
        }
        click("Preview diff");
        std::string diff = diff_text();
        // Stops here, as this message is no patch to apply.
        ASSERT_NE(diff, "(no changes)");
        EXPECT_EQ(apply_with_patch(dir.path(), as_read, diff), edit.edited) << diff;

        // Leave the next case a clean start.
        save_answers.push_back(SaveChoice::discard);
        // Also brings back the file that the deletion case removed, so that its row can be opened
        // again.
        orva::test::write_file(file, "");
        double_click_row("subject.txt");
        shown.clear();
    }
}

TEST_F(DiffPreviewPatchTest, HeadersNameTheFileAndItsEditedText) {
    fs::path file = load_new_file("notes.txt", "a\n");
    edit_editor("b\n");
    click("Preview diff");
    std::string path = file.string();
    // Both sides have one line, so the hunk header leaves out the counts: -1 +1 stands for -1,1
    // +1,1.
    EXPECT_EQ(diff_text(), "--- " + path + "\n+++ " + path + " (edited)\n@@ -1 +1 @@\n-a\n+b\n");
}

TEST_F(DiffPreviewPatchTest, PreviewReplacesWhatThePaneHeld) {
    load_new_file("notes.txt", "a\n");
    edit_editor("b\n");
    click("Preview diff");
    // Back to the text on disk, so any line of the first diff still in the pane would show.
    edit_editor("a\n");
    click("Preview diff");
    EXPECT_EQ(diff_text(), "(no changes)");
}

}  // namespace
}  // namespace quillbox::test
