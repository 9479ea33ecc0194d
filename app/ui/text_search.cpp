#include "app/ui/text_search.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "app/ui/search_text.h"

namespace quillbox {

namespace {

// The whole text with one character per position of the document (its line breaks are
// paragraph separators, which a query typed on one line never holds). Searching this copy is
// many times faster than walking the document's lines. It changes with the document, so it
// is read only until the next edit.
const QString& raw_text(const QPlainTextEdit* area) {
    return SearchText::of(area->document());
}

// Where `query` starts in the text, first to last.
std::vector<qsizetype> matches_of(const QPlainTextEdit* area, const QString& query) {
    const QString& text = raw_text(area);
    std::vector<qsizetype> matches;
    for (qsizetype at = text.indexOf(query); at >= 0; at = text.indexOf(query, at + query.size())) {
        matches.push_back(at);
    }
    return matches;
}

void select(QPlainTextEdit* area, qsizetype at, qsizetype length) {
    QTextCursor cursor(area->document());
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + length), QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

}  // namespace

bool find_in(QPlainTextEdit* area, const QString& query, bool backward) {
    if (query.isEmpty()) {
        return false;
    }
    const QString& text = raw_text(area);
    const QTextCursor cursor = area->textCursor();
    qsizetype at = -1;
    if (backward) {
        const qsizetype before = cursor.selectionStart() - 1;
        at = before < 0 ? -1 : text.lastIndexOf(query, before);
        if (at < 0) {
            at = text.lastIndexOf(query);
        }
    } else {
        at = text.indexOf(query, cursor.selectionEnd());
        if (at < 0) {
            at = text.indexOf(query);
        }
    }
    if (at < 0) {
        return false;
    }
    select(area, at, query.size());
    return true;
}

bool replace_one(QPlainTextEdit* area, const QString& query, const QString& replacement) {
    if (query.isEmpty()) {
        return false;
    }
    QTextCursor cursor = area->textCursor();
    if (cursor.hasSelection() && cursor.selectedText() == query) {
        cursor.insertText(replacement);
        area->setTextCursor(cursor);
    }
    return find_in(area, query, false);
}

int replace_all(QPlainTextEdit* area, const QString& query, const QString& replacement) {
    if (query.isEmpty()) {
        return 0;
    }
    const std::vector<qsizetype> matches = matches_of(area, query);
    if (matches.empty()) {
        return 0;
    }
    QTextCursor cursor(area->document());
    cursor.beginEditBlock();
    // From the last match back, so that each replacement leaves the earlier positions as
    // they were.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(static_cast<int>(*it));
        cursor.setPosition(static_cast<int>(*it + query.size()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement);
    }
    cursor.endEditBlock();
    return static_cast<int>(matches.size());
}

bool go_to_line(QPlainTextEdit* area, int line) {
    const QTextBlock block = area->document()->findBlockByNumber(line - 1);
    if (line < 1 || !block.isValid()) {
        return false;
    }
    QTextCursor cursor(block);
    area->setTextCursor(cursor);
    area->centerCursor();
    return true;
}

}  // namespace quillbox
