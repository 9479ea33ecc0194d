// The editor's editing keys on a real window: indenting in the file's own style, brackets,
// redo, the view settings, and lines too long to type in.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <set>

#include "app/core/load_limits.h"
#include "app/ui/background_work.h"
#include "app/ui/code_editor.h"
#include "app/ui/open_file.h"
#include "app/ui/sliced_load.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

class EditingKeysTest : public WindowTest {
protected:
    CodeEditor* code() const { return static_cast<CodeEditor*>(editor()); }

    // The window's shortcuts work only while it is the active window.
    void activate_window() {
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }

    void put_cursor(int position, int anchor = -1) {
        QTextCursor c(editor()->document());
        c.setPosition(anchor < 0 ? position : anchor);
        c.setPosition(position, QTextCursor::KeepAnchor);
        editor()->setTextCursor(c);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(editor(), k, mods);
        QCoreApplication::processEvents();
    }
    void type(const QString& text) {
        QTest::keyClicks(editor(), text);
        QCoreApplication::processEvents();
    }
};

TEST_F(EditingKeysTest, EnterKeepsTheIndentAndAddsALevelAfterAnOpening) {
    load_new_file("a.cpp", "int f() {\n  return 1;\n}\n");  // two spaces, found from the lines
    put_cursor(9);                                          // after "{"
    key(Qt::Key_Return);
    type("x;");
    key(Qt::Key_Return);
    EXPECT_EQ(editor_text(), "int f() {\n  x;\n  \n  return 1;\n}\n");
    editor()->undo();  // the Enter with its indent is one step
    EXPECT_EQ(editor_text(), "int f() {\n  x;\n  return 1;\n}\n");
}

TEST_F(EditingKeysTest, TabAndShiftTabIndentEveryLineOfASelection) {
    load_new_file("a.py", "def f():\n    a\n    b\n\nc\n");
    // From the middle of "a" to the start of "c": the lines a, b and the empty one.
    put_cursor(22, 12);
    key(Qt::Key_Tab);
    EXPECT_EQ(editor_text(), "def f():\n        a\n        b\n\nc\n");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editor_text(), "def f():\na\nb\n\nc\n");
    editor()->undo();
    EXPECT_EQ(editor_text(), "def f():\n    a\n    b\n\nc\n");

    // Without a selection Tab indents to the next level, never over any text.
    put_cursor(4);
    key(Qt::Key_Tab);
    EXPECT_EQ(editor_text(), "def     f():\n    a\n    b\n\nc\n");
}

TEST_F(EditingKeysTest, BackspaceInLeadingSpacesRemovesOneLevel) {
    load_new_file("a.js", "a {\n    b {\n        c;\n    }\n}\n");
    put_cursor(20);  // after the eight spaces before "c"
    key(Qt::Key_Backspace);
    EXPECT_EQ(editor_text(), "a {\n    b {\n    c;\n    }\n}\n");
    put_cursor(17);  // after "c"
    key(Qt::Key_Backspace);
    EXPECT_EQ(editor_text(), "a {\n    b {\n    ;\n    }\n}\n");
}

TEST_F(EditingKeysTest, TheProjectsEditorConfigWinsOverTheLines) {
    const fs::path project = dir / "project";
    orva::test::write_file(project / ".editorconfig", "root = true\n[*.c]\nindent_style = tab\n");
    orva::test::write_file(project / "a.c", "int f() {\n    return 1;\n}\n");
    open_project(project);
    double_click_row("a.c");
    EXPECT_TRUE(code()->indent_style().tabs);
    put_cursor(9);
    key(Qt::Key_Return);
    EXPECT_EQ(editor_text(), "int f() {\n\t\n    return 1;\n}\n");
}

TEST_F(EditingKeysTest, TheBracketAtTheCursorAndItsMatchAreMarkedAndCtrlMJumps) {
    load_new_file("a.js", "f(a[1], {b: (2)});\n");
    activate_window();
    put_cursor(1);  // before "("
    ASSERT_TRUE(code()->marked_brackets());
    EXPECT_EQ(*code()->marked_brackets(), std::make_pair(1, 16));
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(editor()->textCursor().position(), 16);
    put_cursor(9);  // after "{"
    EXPECT_EQ(*code()->marked_brackets(), std::make_pair(8, 15));
    put_cursor(5);  // at "]", the bracket after the cursor
    EXPECT_EQ(*code()->marked_brackets(), std::make_pair(5, 3));
    put_cursor(10);  // between "b" and ":"
    EXPECT_FALSE(code()->marked_brackets());

    load_new_file("b.js", "(unclosed\n");
    put_cursor(0);
    EXPECT_FALSE(code()->marked_brackets());
    EXPECT_FALSE(code()->jump_to_matching_bracket());
}

TEST_F(EditingKeysTest, CtrlYRedoesAsCtrlShiftZDoes) {
    load_new_file("a.txt", "a\n");
    put_cursor(1);
    type("b");
    for (QKeySequence redo :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        editor()->undo();
        EXPECT_EQ(editor_text(), "a\n");
        QTest::keySequence(editor(), redo);
        EXPECT_EQ(editor_text(), "ab\n") << redo.toString().toStdString();
    }
}

TEST_F(EditingKeysTest, ZoomWhiteSpaceAndRuler) {
    load_new_file("a.txt", "a\tb c\n");
    activate_window();
    editor()->setFocus();
    const qreal size = editor()->font().pointSizeF();
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(code()->zoom(), 2);
    EXPECT_EQ(editor()->font().pointSizeF(), size + 2);
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(code()->zoom(), 1);
    QTest::keySequence(editor(), QKeySequence(Qt::CTRL | Qt::Key_0));
    EXPECT_EQ(editor()->font().pointSizeF(), size);

    code()->set_show_white_space(true);
    EXPECT_TRUE(
        editor()->document()->defaultTextOption().flags().testFlag(QTextOption::ShowTabsAndSpaces));
    EXPECT_EQ(editor_text(), "a\tb c\n");  // marks only, never text

    const QImage before = editor()->viewport()->grab().toImage();
    code()->set_ruler_column(20);
    const QImage after = editor()->viewport()->grab().toImage();
    const int x = static_cast<int>(editor()->document()->documentMargin() +
                                   20 * QFontMetricsF(editor()->font()).horizontalAdvance(' '));
    const int y = editor()->viewport()->height() - 3;  // below the text
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx) {
        drawn = drawn || (QColor(after.pixel(x + dx, y)) == RULER_COLOUR &&
                          before.pixel(x + dx, y) != after.pixel(x + dx, y));
    }
    EXPECT_TRUE(drawn);
}

// Removing a very large selection in one go froze the window for about a second; it goes a
// slice at a time, read-only meanwhile, and stays one step of undo.
TEST_F(EditingKeysTest, ALargeSelectionIsRemovedInSlicesAsOneUndoStep) {
    std::string text;
    // 17 UTF-16 units a line: é, and an emoji that takes a surrogate pair.
    for (int units = 0; units < CodeEditor::SLICED_EDIT_CHARACTERS + 1000; units += 17) {
        text += "line of text \xC3\xA9\xF0\x9F\x98\x80\n";
    }
    load_new_file("big.txt", text);
    for (Qt::Key k : {Qt::Key_Delete, Qt::Key_X}) {
        editor()->selectAll();
        QTest::keyClick(editor(), k);  // the slices follow once the event loop turns
        EXPECT_TRUE(code()->removing());
        EXPECT_TRUE(editor()->isReadOnly());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !code()->removing(); }, 60000));
        EXPECT_FALSE(editor()->isReadOnly());
        EXPECT_EQ(editor_text(), k == Qt::Key_X ? "x" : "");
        editor()->undo();
        EXPECT_EQ(editor_text(), text);
    }
}

// A change of the line numbers' width lays every line out again, which made frames of tens
// of milliseconds while a large text went in or was removed a slice at a time: the column has
// the width of the whole text from its first slice, and of what is left once a removal ends.
TEST_F(EditingKeysTest, TheLineNumbersKeepTheirWidthWhileALargeTextGoesInOrIsRemoved) {
    std::string text;
    for (int i = 0; text.size() < static_cast<std::size_t>(SlicedLoad::SLICED_CHARACTERS) + 1000;
         ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    std::set<int> widths;
    QObject::connect(editor(), &QPlainTextEdit::blockCountChanged,
                     [&] { widths.insert(code()->gutter_width()); });
    code()->show_text(std::nullopt, text);
    ASSERT_NE(SlicedLoad::running_in(editor()), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return SlicedLoad::running_in(editor()) == nullptr; }, 60000));
    const int whole = code()->gutter_width();
    EXPECT_EQ(widths, std::set<int>{whole});

    widths.clear();
    editor()->selectAll();
    QTest::keyClick(editor(), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !code()->removing(); }, 60000));
    EXPECT_EQ(widths, std::set<int>{whole});
    EXPECT_LT(code()->gutter_width(), whole);
}

// A large file is read and checked on a worker, then shows its first screen and takes the
// rest in slices. Until it is read it is no file to save (nor a tab to open twice); while
// the slices go in it takes no keys, and a save or a preview sees the whole text.
TEST_F(EditingKeysTest, ALargeFileLoadsInTheBackgroundAndIsNeverSavedHalf) {
    std::string text;
    for (int i = 0; text.size() < static_cast<std::size_t>(SlicedLoad::SLICED_CHARACTERS) + 1000;
         ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    ASSERT_GE(text.size(), OpenFile::BACKGROUND_LOAD_BYTES);
    const fs::path file = dir / "project" / "big.txt";
    orva::test::write_file(file, text);
    open_project(dir / "project");
    double_click_row("big.txt", false);
    const std::vector<std::string> tabs_loading = tab_texts();
    OpenFile* open = tabs()->currentWidget()->findChild<OpenFile*>();
    ASSERT_EQ(open->loading_file(), file);
    EXPECT_FALSE(app->current_file());
    EXPECT_TRUE(editor()->isReadOnly());
    EXPECT_NE(file_note()->text().indexOf("Loading big.txt"), -1);
    click("Save file");
    ASSERT_EQ(shown_of("warning").size(), 1u);
    EXPECT_NE(shown_of("warning")[0].text.indexOf("big.txt is still being loaded"), -1);
    double_click_row("big.txt", false);
    EXPECT_EQ(tab_texts(), tabs_loading);

    // The moment the text starts going in.
    bool was_sliced = false;
    std::string text_then;
    QObject::connect(open, &OpenFile::load_ended, [&](bool loaded) {
        EXPECT_TRUE(loaded);
        was_sliced = SlicedLoad::running_in(editor()) != nullptr;
        EXPECT_TRUE(editor()->isReadOnly());
        EXPECT_LT(editor()->document()->characterCount(), static_cast<int>(text.size()));
        text_then = editor_text();
        press("Save file");
    });
    wait_for_loads();
    EXPECT_TRUE(was_sliced);
    EXPECT_EQ(text_then, text);
    EXPECT_EQ(orva::test::read_file(file), text);
    EXPECT_EQ(app->current_file(), file);
    EXPECT_EQ(file_note()->text().indexOf("Loading"), -1);
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return SlicedLoad::running_in(editor()) == nullptr; }, 60000));
    EXPECT_FALSE(editor()->isReadOnly());
    EXPECT_FALSE(editor()->document()->isModified());
    EXPECT_FALSE(editor()->document()->isUndoAvailable());
    EXPECT_EQ(editor_text(), text);
    type("x");
    editor()->undo();
    EXPECT_EQ(editor_text(), text);
}

// A tab closed while its file is still read in the background closes at once, asks nothing
// and writes nothing; the file read meanwhile goes nowhere.
TEST_F(EditingKeysTest, ATabClosedWhileItsFileLoadsWritesNothing) {
    const std::string text(OpenFile::BACKGROUND_LOAD_BYTES + 10, 'a');
    const fs::path file = dir / "project" / "big.txt";
    orva::test::write_file(file, text);
    open_project(dir / "project");
    const std::vector<std::string> before = tab_texts();
    double_click_row("big.txt", false);
    ASSERT_TRUE(tabs()->currentWidget()->findChild<OpenFile*>()->loading_file());
    trigger("Close tab");
    EXPECT_EQ(tab_texts(), before);
    EXPECT_FALSE(editor()->isReadOnly());
    ASSERT_TRUE(wait_for_background_work(std::chrono::seconds(60)));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab_texts(), before);
    EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
    EXPECT_EQ(orva::test::read_file(file), text);
}

// A line too long to lay out at every key is shown plain and read-only, with a note; a line
// within the limit is coloured and typed in as any other.
TEST_F(EditingKeysTest, ALineOverTheLimitIsShownPlainAndReadOnly) {
    const std::string long_line = "var a = [" + std::string(EDITABLE_LINE_LIMIT, '1') + "];\n";
    load_new_file("min.js", "// head\n" + long_line);
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor()->isReadOnly());
    EXPECT_NE(file_note()->text().toStdString().find("Line 2 has 20011 characters"),
              std::string::npos)
        << file_note()->text().toStdString();
    EXPECT_TRUE(file_note()->isVisible());
    EXPECT_TRUE(editor()->document()->findBlockByNumber(1).layout()->formats().isEmpty());
    EXPECT_FALSE(editor()->document()->findBlockByNumber(0).layout()->formats().isEmpty());
    put_cursor(0);
    type("x");
    key(Qt::Key_Return);
    EXPECT_EQ(editor_text(), "// head\n" + long_line);

    load_new_file("ok.js",
                  "// head\nvar a = [" + std::string(EDITABLE_LINE_LIMIT - 20, '1') + "];\n");
    EXPECT_FALSE(editor()->isReadOnly());
    EXPECT_FALSE(file_note()->isVisible());
    put_cursor(0);
    type("x");
    EXPECT_EQ(editor_text().substr(0, 8), "x// head");
}

}  // namespace
}  // namespace quillbox::test
