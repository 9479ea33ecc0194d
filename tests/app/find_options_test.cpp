// The find bar on a real window: its options, its own keys (which never edit the text
// behind it), the Go to line field, and Replace all on a large text in the background.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "app/ui/code_editor.h"
#include "app/ui/find_bar.h"
#include "tests/app/window_fixture.h"

namespace quillbox::test {
namespace {

class FindOptionsTest : public WindowTest {
protected:
    CodeEditor* code() const { return static_cast<CodeEditor*>(editor()); }
    FindBar* bar() const { return code()->find_bar(); }

    void SetUp() override {
        WindowTest::SetUp();
        root->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
    }
    void open_bar(Qt::Key key) {
        editor()->setFocus();
        QTest::keySequence(editor(), QKeySequence(Qt::CTRL | key));
        QCoreApplication::processEvents();
    }
    void search(const QString& text, Qt::KeyboardModifiers mods = {}) {
        bar()->query()->setText(text);
        QTest::keyClick(bar()->query(), Qt::Key_Return, mods);
        QCoreApplication::processEvents();
    }
    QString selected() const { return editor()->textCursor().selectedText(); }
    std::pair<int, int> selection() const {
        QTextCursor c = editor()->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    QPushButton* replace_all_button() const {
        for (QPushButton* b : bar()->findChildren<QPushButton*>()) {
            if (b->text() == "Replace all") {
                return b;
            }
        }
        return nullptr;
    }
};

TEST_F(FindOptionsTest, CaseWholeWordAndRegularExpression) {
    load_new_file("a.txt", "Cat concat cat\nitem42 item7\n");
    open_bar(Qt::Key_F);
    search("cat");  // exact by default
    EXPECT_EQ(selection(), std::make_pair(7, 10));
    bar()->match_case()->setChecked(false);
    editor()->moveCursor(QTextCursor::Start);
    search("cat");
    EXPECT_EQ(selection(), std::make_pair(0, 3));
    bar()->whole_word()->setChecked(true);
    search("cat");
    EXPECT_EQ(selection(), std::make_pair(11, 14));  // not the one inside "concat"
    bar()->whole_word()->setChecked(false);
    bar()->regular_expression()->setChecked(true);
    search("item[0-9]+");
    EXPECT_EQ(selected(), "item42");
    search("item[0-9]+");
    EXPECT_EQ(selected(), "item7");
    search("item[0-9]+", Qt::ShiftModifier);
    EXPECT_EQ(selected(), "item42");

    search("item(");
    EXPECT_NE(bar()->status().indexOf("not a valid regular expression"), -1)
        << bar()->status().toStdString();
    EXPECT_EQ(selected(), "item42");
}

TEST_F(FindOptionsTest, RegularExpressionReplaceAllFillsInGroups) {
    load_new_file("a.txt", "a=1\nb=2\n");
    open_bar(Qt::Key_H);
    bar()->regular_expression()->setChecked(true);
    bar()->query()->setText("(\\w)=(\\d)");
    bar()->replacement()->setText("\\2:\\1");
    QTest::mouseClick(replace_all_button(), Qt::LeftButton);
    EXPECT_EQ(editor_text(), "1:a\n2:b\n");
    EXPECT_EQ(bar()->status(), "2 replaced");
}

// The bar's labels speak of the text as it was: an edit or an undo clears them.
TEST_F(FindOptionsTest, LabelsClearOnAnEditOrUndo) {
    load_new_file("a.txt", "x y x\n");
    open_bar(Qt::Key_H);
    bar()->query()->setText("x");
    bar()->replacement()->setText("z");
    QTest::mouseClick(replace_all_button(), Qt::LeftButton);
    EXPECT_EQ(bar()->status(), "2 replaced");
    editor()->undo();
    EXPECT_TRUE(bar()->status().isEmpty());
    search("nothing");
    EXPECT_EQ(bar()->status(), NOT_FOUND);
    QTextCursor(editor()->document()).insertText("q");
    EXPECT_TRUE(bar()->status().isEmpty());
}

// Tab in a field of the bar used to reach the editor behind it and type a tab over the
// selected match.
TEST_F(FindOptionsTest, TabMovesAmongTheBarsFieldsAndNeverEditsTheText) {
    load_new_file("a.txt", "one two\n");
    open_bar(Qt::Key_H);
    search("two");
    ASSERT_EQ(selected(), "two");
    QTest::keyClick(bar()->query(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar()->match_case());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), bar()->query());
    QTest::keyClick(bar()->query(), Qt::Key_Backtab, Qt::ShiftModifier);  // round the end
    EXPECT_EQ(QApplication::focusWidget(), replace_all_button());
    bar()->replacement()->setFocus();
    QTest::keyClick(bar()->replacement(), Qt::Key_Tab);
    EXPECT_EQ(editor_text(), "one two\n");
    EXPECT_EQ(selected(), "two");
}

TEST_F(FindOptionsTest, EscapeClosesTheBarWhereverTheFocusIs) {
    load_new_file("a.txt", "text\n");
    open_bar(Qt::Key_F);
    ASSERT_TRUE(bar()->isVisible());
    ai_entry()->setFocus();
    QTest::keyClick(ai_entry(), Qt::Key_Escape);
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_EQ(editor_text(), "text\n");
}

// On a large text the matches are found on a worker thread and replaced a slice at a time;
// meanwhile the editor takes no keys, the status bar says what runs, and the whole
// replacement is still one step of undo.
TEST_F(FindOptionsTest, ReplaceAllOnALargeTextRunsInTheBackgroundAsOneUndoStep) {
    std::string text;
    while (text.size() < static_cast<std::size_t>(FindBar::BACKGROUND_REPLACE_CHARACTERS) + 1000) {
        text += "value = old + old;\n";
    }
    load_new_file("big.txt", text);
    open_bar(Qt::Key_H);
    bar()->query()->setText("old");
    bar()->replacement()->setText("new");
    QTest::mouseClick(replace_all_button(), Qt::LeftButton);
    EXPECT_TRUE(bar()->replacing());
    EXPECT_TRUE(editor()->isReadOnly());
    EXPECT_NE(root->statusBar()->currentMessage().indexOf("Replacing"), -1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !bar()->replacing(); }, 60000));
    EXPECT_FALSE(editor()->isReadOnly());
    EXPECT_TRUE(root->statusBar()->currentMessage().isEmpty());
    const std::size_t lines = text.size() / 19;
    EXPECT_EQ(bar()->status(), QStringLiteral("%1 replaced").arg(2 * lines));
    EXPECT_EQ(editor_text().find("old"), std::string::npos);
    EXPECT_EQ(editor_text().substr(0, 19), "value = new + new;\n");
    editor()->undo();
    EXPECT_EQ(editor_text(), text);
}

}  // namespace
}  // namespace quillbox::test
