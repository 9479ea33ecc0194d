#pragma once

// Finding, replacing and going to lines in a text area, as the editor's find bar does them.
// Matches follow the find options (exact by default) and never span a line break.

#include <QString>

#include "app/core/text_matcher.h"

class QPlainTextEdit;

namespace quillbox {

// Selects the next match of `query` after the cursor (before it when `backward`), going on
// from the other end of the text when there is none that way; false, leaving the cursor as
// it was, when the text holds no match at all. Throws BadPattern for a regular expression
// that is none.
bool find_in(QPlainTextEdit* area, const QString& query, bool backward,
             const FindOptions& options = {});

// Replaces the selected match of `query`, when the selection is one, and selects the next
// match; false when the text holds none.
bool replace_one(QPlainTextEdit* area, const QString& query, const QString& replacement,
                 const FindOptions& options = {});

// Replaces every match of `query` in one step of the undo history, at once; the number
// replaced. (The find bar does the same on a worker thread for large texts.)
int replace_all(QPlainTextEdit* area, const QString& query, const QString& replacement,
                const FindOptions& options = {});

// Why go_to_line did not move.
enum class LineJump { moved, past_end, not_a_line };

// Puts the cursor at the start of line `line` (counted from 1) and scrolls it into view;
// changes nothing when the text has no such line.
LineJump go_to_line(QPlainTextEdit* area, int line);

// "line N is past the end (M lines)".
QString past_end_message(int line, int line_count);

}  // namespace quillbox
