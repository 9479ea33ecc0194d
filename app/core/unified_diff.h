#pragma once

// Unified diffs of two texts, in the form that GNU diff -u writes and GNU patch applies.

#include <string>
#include <string_view>
#include <vector>

namespace quillbox {

// Put after a diff line whose source line has no line end.
inline constexpr std::string_view NO_NEWLINE_MARKER = "\\ No newline at end of file\n";

// The lines of `text`, each keeping its LF; a last line without one is kept as it is.
// Empty text has no lines.
std::vector<std::string_view> split_lines_keeping_ends(std::string_view text);

// The unified diff from `old_text` to `new_text`: the header lines "--- old_name" and
// "+++ new_name" (no dates), then hunks with `context` lines of context. Lines are compared
// with their line ends. Every diff line ends with LF; a line that had none is followed by
// NO_NEWLINE_MARKER. Empty when the texts are equal.
std::string unified_diff(std::string_view old_text, std::string_view new_text,
                         std::string_view old_name, std::string_view new_name, int context = 3);

}  // namespace quillbox
