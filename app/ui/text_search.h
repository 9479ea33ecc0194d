#pragma once

// Finding, replacing and going to lines in a text area, as the editor's find bar does them.
// Matches are exact (case included) and never span a line break.

#include <QString>

class QPlainTextEdit;

namespace quillbox {

// Selects the next match of `query` after the cursor (before it when `backward`), going on
// from the other end of the text when there is none that way; false, leaving the cursor as
// it was, when the text holds no match at all.
bool find_in(QPlainTextEdit* area, const QString& query, bool backward);

// Replaces the selected match of `query`, when the selection is one, and selects the next
// match; false when the text holds none.
bool replace_one(QPlainTextEdit* area, const QString& query, const QString& replacement);

// Replaces every match of `query` in one step of the undo history; the number replaced.
int replace_all(QPlainTextEdit* area, const QString& query, const QString& replacement);

// Puts the cursor at the start of line `line` (counted from 1) and scrolls it into view;
// false, changing nothing, when the text has no such line.
bool go_to_line(QPlainTextEdit* area, int line);

}  // namespace quillbox
