/*
 * Finds, replaces and jumps to lines by searching a copy of the document's text and moving the
 * area's cursor to the result. Positions in the copy are document positions, so a match's span can
 * be selected without conversion. Replacing one match ends in a forward search, while replacing
 * all plans every match before the first edit.
 */
#include "app/ui/text_search.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

#include "app/ui/match_finder.h"
#include "app/ui/search_text.h"
#include "app/ui/sliced_replace.h"

namespace quillbox {

namespace {

// The whole text with one character per position of the document. Searching this copy is
// many times faster than walking the document's lines; it follows the document's edits.
const QString& raw_text(const QPlainTextEdit* area) {
    return SearchText::of(area->document());
}

void select(QPlainTextEdit* area, const TextSpan& span) {
    QTextCursor cursor(area->document());
    cursor.setPosition(static_cast<int>(span.start));
    cursor.setPosition(static_cast<int>(span.start + span.length), QTextCursor::KeepAnchor);
    area->setTextCursor(cursor);
}

}  // namespace

bool find_in(QPlainTextEdit* area, const QString& query, bool backward,
             const FindOptions& options) {
    if (query.isEmpty()) {
        return false;
    }
    const MatchFinder finder(query, options);
    const QString& text = raw_text(area);
    const QTextCursor cursor = area->textCursor();
    std::optional<TextSpan> found;
    if (backward) {
        found = finder.previous(text, cursor.selectionStart());
        if (!found) {
            found = finder.previous(text, text.size() + 1);
        }
    } else {
        // With a match selected at 4 to 7, searching forward starts at 7 and backward works from
        // 4, so the same match is not found again at once. The second try covers the whole text,
        // so a sole match is selected anew.
        found = finder.next(text, cursor.selectionEnd());
        if (!found) {
            found = finder.next(text, 0);
        }
    }
    if (!found) {
        return false;
    }
    select(area, *found);
    return true;
}

bool replace_one(QPlainTextEdit* area, const QString& query, const QString& replacement,
                 const FindOptions& options) {
    if (query.isEmpty()) {
        return false;
    }
    const MatchFinder finder(query, options);
    QTextCursor cursor = area->textCursor();
    if (cursor.hasSelection()) {
        const QString& text = raw_text(area);
        // The selection must be exactly a match: with one at 3 to 6, a selection of 3 to 7 is left
        // alone and only the search below runs.
        const std::optional<TextSpan> at = finder.next(text, cursor.selectionStart());
        if (at && at->start == cursor.selectionStart() &&
            at->start + at->length == cursor.selectionEnd()) {
            // The replacement is worked out before the edit makes the searched text out of date.
            // The cursor ends up behind it, so the next search does not start inside the inserted
            // text.
            cursor.insertText(finder.replacement_for(text, *at, replacement));
            area->setTextCursor(cursor);
        }
    }
    return find_in(area, query, false, options);
}

int replace_all(QPlainTextEdit* area, const QString& query, const QString& replacement,
                const FindOptions& options) {
    if (query.isEmpty()) {
        return 0;
    }
    // Inserted text is never searched: replacing "a" with "aa" in "aba" gives "aabaa" and returns
    // 2.
    ReplacePlan plan = plan_replacements(raw_text(area), query, replacement, options);
    const int count = static_cast<int>(plan.size());
    SlicedReplace::apply_at_once(area->document(), plan);
    return count;
}

LineJump go_to_line(QPlainTextEdit* area, int line) {
    if (line < 1) {
        return LineJump::not_a_line;
    }
    const QTextBlock block = area->document()->findBlockByNumber(line - 1);
    if (!block.isValid()) {
        return LineJump::past_end;
    }
    QTextCursor cursor(block);
    area->setTextCursor(cursor);
    area->centerCursor();
    return LineJump::moved;
}

QString past_end_message(int line, int line_count) {
    return QStringLiteral("line %1 is past the end (%2 %3)")
        .arg(line)
        .arg(line_count)
        .arg(line_count == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

}  // namespace quillbox
