// The editor as a source-code editor: colours by language read back from the lines' layouts,
// line numbers, the keys for saving, opening, finding, replacing and going to a line.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <set>

#include "app/ui/code_editor.h"
#include "app/ui/find_bar.h"
#include "app/ui/visible_highlighter.h"
#include "orva_core/platform.h"
#include "tests/app/window_fixture.h"

namespace fs = std::filesystem;

namespace quillbox::test {
namespace {

// Loads small files into the window's editor, works it by keys, mouse and cursor, and reads back
// line colours, selection, text and the state of the find bar. Keys go to the widget that has the
// focus, so the key tests first call activate and then focus the editor. Colouring and layout are
// brought up to date while events are processed, which is why processEvents stands between a
// change and the check that reads it.
class CodeEditorTest : public WindowTest {
protected:
    // The cast is not checked at run time, so it relies on editor() really handing out a
    // CodeEditor.
    CodeEditor* code() const { return static_cast<CodeEditor*>(editor()); }
    FindBar* bar() const { return code()->find_bar(); }

    // The window takes keys only while it is the active one.
    void activate() {
        root->activateWindow();
        // A failed ASSERT leaves only this helper, so the test itself goes on and its key checks
        // fail after it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }

    // Sends the keys to the focused widget as a user's would go, or to the window when nothing has
    // the focus.
    void press(const QKeySequence& keys) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keySequence(focus != nullptr ? focus : root.get(), keys);
        QCoreApplication::processEvents();
    }

    // Clearing first keeps the old text from being joined to the new. Return then sets off the
    // field's own action, a search in the query and a jump in the line field.
    void type_in_bar(QLineEdit* field, const QString& text, Qt::KeyboardModifiers mods = {}) {
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return, mods);
        QCoreApplication::processEvents();
    }

    // The selection as (start, end) in the editor's text.
    std::pair<int, int> selection() const {
        // Positions count from 0 through the whole text with each line break as one, and start is
        // the smaller end whichever way the selection was made.
        QTextCursor c = editor()->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
};

// The colour the editor shows the character at `column` of line `line` in; the text colour
// when no token covers it.
QColor shown_colour(QPlainTextEdit* area, int line, int column) {
    QTextBlock block = area->document()->findBlockByNumber(line);
    // The colours are kept in the line's layout and not in the document's character formats, so a
    // text cursor would not report them.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // The end is exclusive: a range with start 0 and length 3 covers columns 0 to 2. Ranges
        // that set no text colour are passed over.
        if (column >= range.start && column < range.start + range.length &&
            range.format.hasProperty(QTextFormat::ForegroundBrush)) {
            return range.format.foreground().color();
        }
    }
    // A line that has not been coloured yet gives this answer too, so it does not prove that the
    // line has no tokens.
    return area->palette().color(QPalette::Text);
}

// Where `word` first starts in the text, as (line, column).
std::pair<int, int> first_place(QPlainTextEdit* area, const QString& word) {
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next()) {
        const qsizetype at = b.text().indexOf(word);
        if (at >= 0) {
            return {b.blockNumber(), static_cast<int>(at)};
        }
    }
    // ADD_FAILURE marks the test as failed but does not end it, so a place that exists in any
    // document is returned for the caller to go on with.
    ADD_FAILURE() << "no " << word.toStdString();
    return {0, 0};
}

TEST_F(CodeEditorTest, AKeywordOfEachLanguageShowsInAColourOfItsOwnAndTheFileStaysByteForByte) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* keyword;
        const char* plain;
    } cases[] = {
        {"main.cpp", "#include <x>\r\nint main() {\n  return 0; // done\n}", "return", "main"},
        {"tool.py", "def run(x):\n    return x\n", "def", "run"},
        {"app.js", "function go() {}\n", "function", "go"},
        {"types.ts", "interface Shape { n: number }\n", "interface", "Shape"},
        {"data.json", "\xEF\xBB\xBF{\"ok\": true}\n", "true", "{"},
        {"notes.md", "some text\n# Title\n", "Title", "some"},
        {"run.sh", "if test -f x; then cat x; fi\n", "then", "cat"},
        {"CMakeLists.txt", "project(demo)\n", "project", "demo"},
        {"page.html", "<div class=\"x\">hello</div>\n", "div", "hello"},
        {"feed.xml", "<?xml version=\"1.0\"?>\n<item>text</item>\n", "item", "text"},
        {"config.yaml", "enabled: yes\nplain words\n", "yes", "plain"},
        {"query.sql", "select id from t;\n", "select", "id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files stay side by side: removing the one in the editor would be a deletion
        // under its feet, which the window reports and offers to save.
        const fs::path file = load_new_file(c.name, c.bytes);
        QCoreApplication::processEvents();
        const auto [kw_line, kw_column] = first_place(editor(), QString::fromLatin1(c.keyword));
        const auto [plain_line, plain_column] = first_place(editor(), QString::fromLatin1(c.plain));
        const QColor text = editor()->palette().color(QPalette::Text);
        // Any colour other than the text's will do, so the palette can change without touching
        // this test.
        EXPECT_NE(shown_colour(editor(), kw_line, kw_column), text);
        EXPECT_EQ(shown_colour(editor(), plain_line, plain_column), text);

        yes_no_answers.push_back(true);  // the CR LF file's note asks before saving
        click("Save file");
        std::string expected = c.bytes;
        // This file mixes one CR LF with plain LF ends, and saving gives all lines the platform's
        // end while the missing final break stays missing. The other cases must come back byte for
        // byte, the byte order mark of data.json included.
        if (std::string(c.name) == "main.cpp") {
            expected = with_platform_ends("#include <x>\nint main() {\n  return 0; // done\n}");
        }
        EXPECT_EQ(orva::test::read_file(file), expected);
        // Most files ask nothing, so their unused yes would otherwise stay in the queue for a
        // later case.
        yes_no_answers.clear();
    }
}

TEST_F(CodeEditorTest, OtherFilesStayPlain) {
    load_new_file("notes.txt", "int return // while\n");
    QCoreApplication::processEvents();
    // The text holds words and a comment mark that would be coloured in C++, so empty formats show
    // that the file type decides.
    EXPECT_TRUE(editor()->document()->begin().layout()->formats().isEmpty());
}

TEST_F(CodeEditorTest, AnEditReColoursTheLinesBelowIt) {
    load_new_file("a.c", "int a;\nint b;\n");
    QCoreApplication::processEvents();
    const QColor keyword = token_colour(TokenKind::keyword);
    EXPECT_EQ(shown_colour(editor(), 1, 0), keyword);
    QTextCursor start(editor()->document());
    start.insertText("/* ");
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_colour(editor(), 1, 0), token_colour(TokenKind::comment));
    // Removing the opening mark has to take the comment colour off the lines below again.
    editor()->undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_colour(editor(), 1, 0), keyword);
}

// Only the lines in view are coloured, so a long file is coloured as far as it is shown, and
// the lines further down once they are scrolled to.
TEST_F(CodeEditorTest, ALongFileIsColouredWhereItIsShown) {
    std::string text;
    for (int i = 0; i < 50'000; ++i) {
        text += "int v" + std::to_string(i) + ";\n";
    }
    load_new_file("long.cpp", text);
    QCoreApplication::processEvents();
    const QColor keyword = token_colour(TokenKind::keyword);
    EXPECT_EQ(shown_colour(editor(), 0, 0), keyword);
    EXPECT_EQ(shown_colour(editor(), 40'000, 0), editor()->palette().color(QPalette::Text));
    editor()->verticalScrollBar()->setValue(40'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_colour(editor(), 40'001, 0), keyword);
}

TEST_F(CodeEditorTest, LineNumbersStandLeftOfTheTextInTheWindowsColours) {
    load_new_file("a.txt", "one\ntwo\nthree\n");
    QCoreApplication::processEvents();
    // Found by its object name, so renaming the widget makes this null.
    auto* numbers = editor()->findChild<QWidget*>("line_numbers");
    ASSERT_NE(numbers, nullptr);
    EXPECT_GE(numbers->width(), code()->gutter_width());
    EXPECT_LE(numbers->geometry().right(), editor()->viewport()->geometry().left());
    const QImage shot = numbers->grab().toImage();
    // A point near the lower left corner, below the three numbers, where only the background
    // shows.
    EXPECT_EQ(QColor(shot.pixel(1, shot.height() - 2)).name(), app->bg);
    // Gathers the colours in the height of one text line; a single colour would mean an empty
    // strip, since digits need at least one more.
    std::set<QString> colours;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < editor()->fontMetrics().height(); ++y) {
            colours.insert(QColor(shot.pixel(x, y)).name());
        }
    }
    EXPECT_GT(colours.size(), 1u) << "no number drawn on the first line";
}

TEST_F(CodeEditorTest, CtrlSSavesAndCtrlOOpensAProject) {
    activate();
    // Nothing is open yet, so the key has to end in the same message as the Save button's guard.
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_EQ(shown_of("warning").size(), 1u);
    EXPECT_EQ(shown_of("warning")[0].text, "No file open.");

    const fs::path file = load_new_file("a.txt", "old\n");
    edit_editor("new\n");
    editor()->setFocus();
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(orva::test::read_file(file), with_platform_ends("new\n"));

    const fs::path other = dir / "other";
    orva::test::write_file(other / "b.txt", "b\n");
    folder_answer = other;
    press(QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(app->project_root(), other);
    // The project is registered in the background; the list follows.
    ASSERT_TRUE(QTest::qWaitFor([this] { return app->requests_running() == 0; }, 30000));
    wait_for_listing();
    const std::vector<std::string> listed = rows();
    // Looks for the one row, since the list may hold entries besides the test's file.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "b.txt"), listed.end());
}

TEST_F(CodeEditorTest, CtrlFFindsAndF3AndShiftF3GoOnBothWaysRoundTheEnds) {
    load_new_file("a.txt", "alpha beta\nalpha gamma\nbeta alpha\n");
    activate();
    editor()->setFocus();
    press(QKeySequence(Qt::CTRL | Qt::Key_F));
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar()->query());
    type_in_bar(bar()->query(), "alpha");
    EXPECT_EQ(selection(), std::make_pair(0, 5));
    press(QKeySequence(Qt::Key_F3));
    // "alpha beta" and its line break take 11 positions, so the second match starts at 11. The
    // third is at 23 + 5 = 28, behind the second line and "beta ".
    EXPECT_EQ(selection(), std::make_pair(11, 16));
    press(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(selection(), std::make_pair(28, 33));
    press(QKeySequence(Qt::Key_F3));  // round the end to the first
    EXPECT_EQ(selection(), std::make_pair(0, 5));
    press(QKeySequence(Qt::SHIFT | Qt::Key_F3));  // round the start to the last
    EXPECT_EQ(selection(), std::make_pair(28, 33));
    // Shift with Return goes backwards like Shift+F3, from 28 to 11.
    QTest::keyClick(bar()->query(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selection(), std::make_pair(11, 16));
    EXPECT_TRUE(bar()->status().isEmpty());

    type_in_bar(bar()->query(), "zeta");
    EXPECT_EQ(bar()->status(), NOT_FOUND);
    const QLabel* status = bar()->findChild<QLabel*>("find_status");
    EXPECT_TRUE(status->isVisible());
    // A search without a match leaves the last selection where it was.
    EXPECT_EQ(selection(), std::make_pair(11, 16));
    // The grown bar keeps inside the text's view, so that "not found" can be read.
    const QRect on_screen(status->mapTo(editor(), QPoint(0, 0)), status->size());
    EXPECT_TRUE(editor()->viewport()->geometry().contains(on_screen))
        << on_screen.x() << "+" << on_screen.width();

    QTest::keyClick(bar()->query(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    // Escape gives the focus back to the text, so typing goes on there.
    EXPECT_EQ(QApplication::focusWidget(), editor());
    EXPECT_EQ(editor_text(), "alpha beta\nalpha gamma\nbeta alpha\n");
}

TEST_F(CodeEditorTest, CtrlHReplacesOneAtATimeOrAllInOneUndoStep) {
    load_new_file("a.txt", "cat dog cat\ncat\n");
    activate();
    editor()->setFocus();
    press(QKeySequence(Qt::CTRL | Qt::Key_H));
    ASSERT_TRUE(bar()->replacement()->isVisible());
    type_in_bar(bar()->query(), "cat");  // selects the first
    bar()->replacement()->setText("lion");
    // Return in this field replaces the selected match and moves on to the next. "lion dog " is 9
    // characters long, so the next "cat" is selected from 9 to 12.
    QTest::keyClick(bar()->replacement(), Qt::Key_Return);
    EXPECT_EQ(editor_text(), "lion dog cat\ncat\n");
    EXPECT_EQ(selection(), std::make_pair(9, 12));  // the next one, selected

    QPushButton* all = nullptr;
    for (QPushButton* b : bar()->findChildren<QPushButton*>()) {
        // Found by its label, so changing the button's text means changing it here too.
        if (b->text() == "Replace all")
            all = b;
    }
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(editor_text(), "lion dog lion\nlion\n");
    // Two and not three, because the first "cat" was replaced before. The single undo below brings
    // both back and leaves that earlier replacement alone.
    EXPECT_EQ(bar()->status(), "2 replaced");
    editor()->undo();
    EXPECT_EQ(editor_text(), "lion dog cat\ncat\n");

    // No Return follows, so the button has to take the query from the field and not from the last
    // search.
    bar()->query()->setText("tiger");
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(bar()->status(), NOT_FOUND);
    EXPECT_EQ(editor_text(), "lion dog cat\ncat\n");
}

TEST_F(CodeEditorTest, CtrlGGoesToALineThatExists) {
    load_new_file("a.txt", "one\ntwo\nthree\n");
    activate();
    editor()->setFocus();
    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_FALSE(bar()->replacement()->isVisible());
    // A field of its own: the query stays as it was for F3.
    EXPECT_EQ(QApplication::focusWidget(), bar()->line_field());
    EXPECT_FALSE(bar()->query()->isVisible());
    type_in_bar(bar()->line_field(), "3");
    // The user counts lines from 1 and blockNumber from 0, so a typed 3 lands in block 2.
    EXPECT_EQ(editor()->textCursor().blockNumber(), 2);
    EXPECT_EQ(editor()->textCursor().positionInBlock(), 0);
    EXPECT_FALSE(bar()->isVisible());

    press(QKeySequence(Qt::CTRL | Qt::Key_G));
    type_in_bar(bar()->line_field(), "99");
    // The break after "three" opens a fourth, empty line, hence 4 lines. The cursor stays on the
    // line reached before.
    EXPECT_EQ(bar()->status(), "line 99 is past the end (4 lines)");
    EXPECT_EQ(editor()->textCursor().blockNumber(), 2);
}

}  // namespace
}  // namespace quillbox::test
