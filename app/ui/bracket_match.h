#pragma once

// Which bracket matches which in a document: (), [] and {}, counted without regard to
// strings and comments, and looked for only so far from the cursor, so that a bracket with no
// match in a large file costs no more than one within reach.

#include <optional>

class QTextDocument;

namespace quillbox {

// How many characters the search for a match reads at most.
inline constexpr int BRACKET_REACH = 100'000;

// The position of the bracket next to the cursor at `cursor`: the character after it, else
// the one before it; none when neither is a bracket.
std::optional<int> bracket_at_cursor(const QTextDocument* document, int cursor);

// The position of the bracket that matches the one at `position`; none when `position` holds
// no bracket or its match lies beyond BRACKET_REACH.
std::optional<int> matching_bracket(const QTextDocument* document, int position);

}  // namespace quillbox
