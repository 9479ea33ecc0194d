// The text that find and replace search is kept between searches and read again only where
// the document changed: after any mix of edits it must still be the document's text, and
// finding must give what a search of the document as it is now gives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/code_editor.h"
#include "app/ui/search_text.h"
#include "app/ui/text_search.h"

namespace quillbox::test {
namespace {

const QString START = QStringLiteral("alpha beta\ngamma delta\nepsilon zeta\neta theta\n");

// Replaces the characters [from, to) of the document with `text`, as one edit.
void replace_span(QTextDocument* doc, int from, int to, const QString& text) {
    QTextCursor cursor(doc);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

int end_of(QTextDocument* doc) {
    return doc->characterCount() - 1;
}

using Edit = std::function<void(QTextDocument*)>;

struct EditCase {
    const char* name;
    std::vector<Edit> edits;  // the kept text is checked after each
};

const Edit TYPE_MID = [](QTextDocument* d) { replace_span(d, 14, 14, QStringLiteral("x")); };
const Edit SAME_LENGTH_MID = [](QTextDocument* d) { replace_span(d, 12, 15, "MMA"); };
const Edit SAME_LENGTH_END = [](QTextDocument* d) {
    replace_span(d, end_of(d) - 3, end_of(d) - 1, "ZZ");
};
// What colouring a line does: the line's span, its separator included, marked changed.
const Edit COLOUR_LAST_LINE = [](QTextDocument* d) {
    const QTextBlock last = d->lastBlock().previous();
    d->markContentsDirty(last.position(), last.length());
};
const Edit COLOUR_FINAL_BLOCK = [](QTextDocument* d) {
    d->markContentsDirty(d->lastBlock().position(), d->lastBlock().length());
};

const std::vector<EditCase> EDIT_CASES = {
    {"typing in the middle", {TYPE_MID, TYPE_MID, TYPE_MID}},
    {"deleting at the start", {[](QTextDocument* d) { replace_span(d, 0, 6, {}); }}},
    {"appending at the end",
     {[](QTextDocument* d) { replace_span(d, end_of(d), end_of(d), "iota\nkappa"); }}},
    {"a new line in the middle", {[](QTextDocument* d) { replace_span(d, 5, 5, "\n"); }}},
    {"the same length in the middle", {SAME_LENGTH_MID}},
    {"the same length at the end, after a change in the middle", {TYPE_MID, SAME_LENGTH_END}},
    {"the same length in the middle, after a change at the end",
     {[](QTextDocument* d) { replace_span(d, end_of(d) - 2, end_of(d), "q"); }, SAME_LENGTH_MID}},
    {"the same length across a change",
     {TYPE_MID, [](QTextDocument* d) { replace_span(d, 10, 20, "0123456789"); }}},
    {"lines coloured after typing", {TYPE_MID, COLOUR_LAST_LINE, COLOUR_FINAL_BLOCK}},
    {"changes at both ends, then between",
     {[](QTextDocument* d) { replace_span(d, 0, 0, "A"); },
      [](QTextDocument* d) { replace_span(d, end_of(d), end_of(d), "Z"); }, TYPE_MID}},
    {"undo and redo",
     {TYPE_MID, SAME_LENGTH_MID, [](QTextDocument* d) { d->undo(); },
      [](QTextDocument* d) { d->undo(); }, [](QTextDocument* d) { d->redo(); }}},
    {"another file", {[](QTextDocument* d) { d->setPlainText("other\ntext"); }}},
    {"everything removed, then typed again",
     {[](QTextDocument* d) { d->clear(); },
      [](QTextDocument* d) { replace_span(d, 0, 0, "new"); }}},
    {"characters outside the basic plane",
     {[](QTextDocument* d) { replace_span(d, 3, 3, QString::fromUtf8("\xF0\x9F\x98\x80!")); },
      [](QTextDocument* d) { replace_span(d, 3, 5, QString::fromUtf8("\xF0\x9F\x8D\x95")); }}},
};

TEST(SearchTextTest, StaysTheDocumentsTextThroughEdits) {
    for (const EditCase& c : EDIT_CASES) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit area;
        area.setPlainText(START);
        QTextDocument* doc = area.document();
        ASSERT_EQ(SearchText::of(doc), doc->toRawText());
        for (std::size_t i = 0; i < c.edits.size(); ++i) {
            c.edits[i](doc);
            ASSERT_EQ(SearchText::of(doc), doc->toRawText()) << "after edit " << i + 1;
        }
    }
}

// Several edits between two searches, without a search after each.
TEST(SearchTextTest, StaysTheDocumentsTextWhenEditsPileUpBetweenSearches) {
    QPlainTextEdit area;
    area.setPlainText(START);
    QTextDocument* doc = area.document();
    ASSERT_EQ(SearchText::of(doc), doc->toRawText());
    for (const EditCase& c : EDIT_CASES) {
        for (const Edit& edit : c.edits) {
            edit(doc);
        }
    }
    EXPECT_EQ(SearchText::of(doc), doc->toRawText());
}

std::pair<int, int> selection(const QPlainTextEdit& area) {
    const QTextCursor c = area.textCursor();
    return {c.selectionStart(), c.selectionEnd()};
}

// In the editor itself, with its colours on: what was typed since the last search is found,
// and what was typed over is not.
TEST(SearchTextTest, FindSeesTheEditsSinceTheLastSearch) {
    CodeEditor editor(10, QStringLiteral("editor"), Qt::white, Qt::black);
    editor.set_language(Language::c_cpp);
    QString text;
    for (int i = 0; i < 200; ++i) {
        text += QStringLiteral("int value_%1 = %1;\n").arg(i);
    }
    editor.setPlainText(text);
    editor.show();
    QApplication::processEvents();
    ASSERT_TRUE(find_in(&editor, QStringLiteral("value_199"), false));

    // Typed over the first line, and a word typed at the end, while the view moved about.
    editor.moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    replace_span(editor.document(), 4, 11, QStringLiteral("other_0"));
    editor.moveCursor(QTextCursor::End);
    editor.insertPlainText(QStringLiteral("int fresh = 1;\n"));
    QApplication::processEvents();
    editor.moveCursor(QTextCursor::Start);

    ASSERT_TRUE(find_in(&editor, QStringLiteral("fresh"), false));
    const int fresh = static_cast<int>(editor.document()->toRawText().indexOf("fresh"));
    EXPECT_EQ(selection(editor), std::make_pair(fresh, fresh + 5));
    ASSERT_TRUE(find_in(&editor, QStringLiteral("other_0"), true));
    EXPECT_EQ(selection(editor), std::make_pair(4, 11));
    EXPECT_FALSE(find_in(&editor, QStringLiteral("value_0 "), false));
    EXPECT_EQ(replace_all(&editor, QStringLiteral("value_19"), QStringLiteral("v")), 11);
    EXPECT_EQ(SearchText::of(editor.document()), editor.document()->toRawText());
}

}  // namespace
}  // namespace quillbox::test
