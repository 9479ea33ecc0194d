// Loading, saving and previewing files through the window, with the text-file rules.

#include <unistd.h>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/ui/diff_pane.h"
#include "orva_core/platform.h"
#include "tests/app/window_fixture.h"
#include "tests/support/file_size_limit.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

using FileEditingTest = WindowTest;

TEST_F(FileEditingTest, SaveWritesTheEditorsTextWithThePlatformsLineEnds) {
    auto file = load_new_file("notes.txt", "one\ntwo\n");
    edit_editor("one\nzwei\ndrei");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("one\nzwei\ndrei"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(FileEditingTest, CrLfFileReadsAsLfPreviewsUnchangedAndSavesWithPlatformEnds) {
    auto file = load_new_file("dos.txt", "a\r\nb\r\nlone\rc");
    EXPECT_EQ(editor_text(), "a\nb\nlone\nc");
    click("Preview diff");
    EXPECT_EQ(diff_text(), "(no changes)");
    yes_no_answers.push_back(true);  // saving changes the line ends; asked below
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("a\nb\nlone\nc"));
}

TEST_F(FileEditingTest, UnchangedFilePreviewsAsNoChangesAlsoWithoutAFinalLineBreak) {
    for (std::string bytes : {"x\ny\n", "x\ny", ""}) {
        load_new_file("same.txt", bytes);
        click("Preview diff");
        EXPECT_EQ(diff_text(), "(no changes)") << bytes;
    }
}

// The editor holds UTF-8 with LF line ends; what a save would change beyond the edits is
// said at loading and in the preview, and a save asks first.
TEST_F(FileEditingTest, BytesTheEditorCannotHoldAreNamedAndASaveAsksFirst) {
    const std::string lf(orva::platform::line_end);
    struct Case {
        std::string bytes;
        std::string editor;
        std::string note;  // empty: a save writes the same bytes, and nothing is said or asked
    } cases[] = {
        {"caf\xe9 ok\n", "caf\xef\xbf\xbd ok\n",
         "1 byte sequence that is not UTF-8 becomes U+FFFD"},
        {"\xff\xfe\xef\xbf\xbd x\n", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd x\n",
         "2 byte sequences that are not UTF-8 become U+FFFD"},
        {"a\rb\n", "a\nb\n",
         "1 lone CR line end becomes " + std::string(lf == "\n" ? "LF" : "CR LF")},
        {with_platform_ends("plain\ntext\n"), "plain\ntext\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        shown.clear();
        auto file = load_new_file("odd.txt", c.bytes);
        EXPECT_EQ(editor_text(), c.editor);
        EXPECT_EQ(file_note()->isVisible(), !c.note.empty());
        EXPECT_NE(file_note()->text().toStdString().find(c.note), std::string::npos);
        click("Preview diff");
        EXPECT_EQ(diff_text(), "(no changes)");
        EXPECT_EQ(diff_note()->isVisible(), !c.note.empty());
        EXPECT_NE(diff_note()->text().toStdString().find(c.note), std::string::npos);

        click("Save file");  // answered no
        EXPECT_EQ(orva::test::read_file(file), c.bytes);
        if (c.note.empty()) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown_of("yes_no").size(), 1u);
        EXPECT_EQ(shown_of("yes_no")[0].title, "Quillbox");
        EXPECT_NE(shown_of("yes_no")[0].text.toStdString().find(c.note), std::string::npos);
        yes_no_answers.push_back(true);
        click("Save file");
        EXPECT_EQ(orva::test::read_file(file), with_platform_ends(c.editor));
        EXPECT_FALSE(file_note()->isVisible());
        click("Save file");  // the file now holds what the editor writes: no question
        EXPECT_EQ(shown_of("yes_no").size(), 2u);
    }
}

TEST_F(FileEditingTest, ByteOrderMarkIsKeptThroughLoadAndSave) {
    auto file = load_new_file("bom.txt", "\xef\xbb\xbfhello\n");
    EXPECT_EQ(editor()->toPlainText().front(), QChar(0xFEFF));
    edit_editor("\xef\xbb\xbfhello\nworld\n");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("\xef\xbb\xbfhello\nworld\n"));
}

TEST_F(FileEditingTest, CharactersThatTextWidgetsLikeToReplaceSurvive) {
    // No-break space, line separator, tab and a NUL byte.
    std::string text =
        "a\xc2\xa0"
        "b\xe2\x80\xa8"
        "c\td\n";
    text.append(8000, '.');  // past the bytes that mark a binary file
    text.push_back('\0');
    text.append("end\n");
    auto file = load_new_file("odd.txt", text);
    EXPECT_EQ(editor_text(), text);
    click("Preview diff");
    EXPECT_EQ(diff_text(), "(no changes)");
    edit_editor(text + "more\n");
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends(text + "more\n"));
}

TEST_F(FileEditingTest, WithoutAFileSaveAndPreviewWarn) {
    click("Save file");
    click("Preview diff");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, "warning");
    EXPECT_EQ(shown[0].title, "Quillbox");
    EXPECT_EQ(shown[0].text, "No file open.");
    EXPECT_EQ(shown[1].kind, "warning");
    EXPECT_EQ(shown[1].title, "Quillbox");
    EXPECT_EQ(shown[1].text, "Open a file first.");
}

TEST_F(FileEditingTest, PreviewAfterTheFileWasDeletedShowsEveryLineAdded) {
    auto file = load_new_file("doomed.txt", "one\ntwo\n");
    fs::remove(file);
    click("Preview diff");
    std::string path = file.string();
    EXPECT_EQ(diff_text(),
              "--- " + path + "\n+++ " + path + " (edited)\n@@ -0,0 +1,2 @@\n+one\n+two\n");
}

TEST_F(FileEditingTest, LoadingStartsAFreshUndoHistory) {
    auto project = open_two_file_project();
    double_click_row("a.txt");
    double_click_row("b.txt");
    EXPECT_FALSE(editor()->document()->isUndoAvailable());
    editor()->undo();
    EXPECT_EQ(editor_text(), "beta\n");
}

// A file that even the superuser cannot open for reading.
std::optional<fs::path> unreadable_file(const fs::path& where) {
    if (geteuid() != 0) {
        orva::test::write_file(where, "secret\n");
        fs::permissions(where, fs::perms::none);
        return where;
    }
    // A write-only kernel attribute refuses to open for reading, whoever asks.
    const fs::path attribute = "/sys/bus/cpu/uevent";
    std::error_code error;
    if (!fs::is_regular_file(attribute, error) || std::ifstream(attribute)) {
        return std::nullopt;
    }
    fs::create_symlink(attribute, where);
    return where;
}

TEST_F(FileEditingTest, AFileThatCannotBeReadIsReportedAndOpensNoTab) {
    auto project = dir / "project";
    orva::test::write_file(project / "a.txt", "alpha\n");
    auto locked = unreadable_file(project / "locked.txt");
    if (!locked) {
        GTEST_SKIP() << "no file here refuses to be read";
    }
    open_project(project);
    double_click_row("a.txt");
    double_click_row("locked.txt");

    ASSERT_EQ(shown_of("error").size(), 1u);
    EXPECT_EQ(shown_of("error")[0].title, "Quillbox");
    EXPECT_NE(shown_of("error")[0].text.toStdString().find("locked.txt"), std::string::npos);
    // The file before stays in front as it was.
    EXPECT_EQ(tab_texts(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(editor_text(), "alpha\n");
    EXPECT_EQ(app->current_file(), project / "a.txt");
}

TEST_F(FileEditingTest, AFileTheEditorWouldChangeIsRefusedAndStaysAsItIs) {
    // The text widget would turn each of these into a line break, and a save would write it.
    const struct {
        const char* character;
        const char* code;
    } cases[] = {
        {"\xE2\x80\xA9", "U+2029"}, {"\xEF\xB7\x90", "U+FDD0"}, {"\xEF\xB7\x91", "U+FDD1"}};
    for (const auto& c : cases) {
        shown.clear();
        const std::string bytes = std::string("keep") + c.character + "this\n";
        auto file = load_new_file("para.txt", bytes);
        ASSERT_EQ(shown_of("error").size(), 1u) << c.code;
        EXPECT_NE(shown_of("error")[0].text.toStdString().find(c.code), std::string::npos);
        EXPECT_FALSE(app->current_file());
        click("Save file");
        EXPECT_EQ(orva::test::read_file(file), bytes);
    }
}

// The preview of a large text took seconds on the GUI thread; it runs on a worker, the
// status bar says so, and the preview shows when it is ready. Meanwhile "Apply patch" waits
// too, for it would send the text of a preview that is not done.
TEST_F(FileEditingTest, ALargePreviewIsComparedInTheBackground) {
    std::string text;
    for (int i = 0; text.size() < DiffPane::BACKGROUND_BYTES + 1000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    load_new_file("big.txt", text);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editor()->isReadOnly(); }, 30000));
    QTextCursor(editor()->document()).insertText("new first line\n");
    press("Preview diff");
    EXPECT_NE(root->statusBar()->currentMessage().indexOf("Comparing big.txt"), -1);
    EXPECT_FALSE(button("Preview diff")->isEnabled());
    EXPECT_FALSE(button("Apply patch (confirm)")->isEnabled());
    EXPECT_FALSE(action("Apply patch (confirm)\u2026")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return button("Preview diff")->isEnabled(); }, 60000));
    EXPECT_TRUE(button("Apply patch (confirm)")->isEnabled());
    EXPECT_TRUE(action("Apply patch (confirm)\u2026")->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !diff_text().empty(); }, 30000));
    EXPECT_NE(diff_text().find("@@ -1,3 +1,4 @@\n+new first line\n line 0\n"), std::string::npos)
        << diff_text().substr(0, 200);
    EXPECT_TRUE(root->statusBar()->currentMessage().isEmpty());
}

// The atomic rename of a save would replace a file without write permission silently.
TEST_F(FileEditingTest, AReadOnlyFileSaysSoAndASaveAsksFirst) {
    const auto file = load_new_file("locked.txt", "old\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    trigger("Close tab");
    double_click_row("locked.txt");  // loaded anew, now without write permission
    EXPECT_NE(file_note()->text().indexOf("locked.txt is read-only"), -1)
        << file_note()->text().toStdString();
    edit_editor("new\n");
    yes_no_answers.push_back(false);
    click("Save file");
    ASSERT_EQ(shown_of("yes_no").size(), 1u);
    EXPECT_EQ(shown_of("yes_no")[0].text,
              "locked.txt is read-only: there is no permission to write it. Save over it all "
              "the same?");
    EXPECT_EQ(orva::test::read_file(file), "old\n");
    yes_no_answers.push_back(true);
    click("Save file");
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("new\n"));
    // The save keeps the file's permissions, and so its note.
    EXPECT_TRUE(file_note()->isVisible());
}

TEST_F(FileEditingTest, AFailedSaveIsReportedAndKeepsTheText) {
    auto file = load_new_file("notes.txt", "old\n");
    edit_editor("new\n");
    fs::remove(file);
    fs::create_directory(file);  // nothing can write a file there now
    click("Save file");
    ASSERT_EQ(shown_of("error").size(), 1u);
    EXPECT_EQ(shown_of("error")[0].title, "Quillbox");
    EXPECT_NE(shown_of("error")[0].text.toStdString().find("notes.txt"), std::string::npos);
    EXPECT_EQ(editor_text(), "new\n");
    EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(FileEditingTest, ASaveThatFailsPartWayKeepsEveryByteOfTheFile) {
    const std::string original = "the original text, which must survive\n";
    auto file = load_new_file("notes.txt", original);
    edit_editor(std::string(100000, 'x'));
    {
        orva::test::FileSizeLimit disk_full_after(1000);
        click("Save file");
    }
    ASSERT_EQ(shown_of("error").size(), 1u);
    const std::string message = shown_of("error")[0].text.toStdString();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find("writing the temporary file"), std::string::npos) << message;
    EXPECT_EQ(orva::test::read_file(file), original);
    // No temporary file is left beside the file and the project's vault.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{".orva", "notes.txt"}));
    // The edits are still unsaved.
    save_answers.push_back(SaveChoice::discard);
    EXPECT_TRUE(root->close());
    EXPECT_EQ(shown_of("save_discard_cancel").size(), 1u);
}

}  // namespace
}  // namespace quillbox::test
