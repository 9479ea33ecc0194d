#pragma once

// How the editor indents: the style a file uses (tabs or spaces, and how wide a level is),
// found from its own lines, and the rules of the indenting keys on one line of text.

#include <cstddef>
#include <string>
#include <string_view>

#include "app/core/syntax.h"

namespace quillbox {

struct IndentStyle {
    bool tabs = false;  // a level is one tab, else `width` spaces
    int width = 4;      // the columns of a level
    int tab_width = 8;  // the columns a tab stands for on screen
};

// The style of a new file, and of one whose lines give no sign of their own.
inline constexpr IndentStyle DEFAULT_INDENT{};

// The style that the lines of the UTF-8 `text` use, from its first DETECT_LINES lines: tabs
// when more indented lines start with a tab than with spaces; for spaces, the step between
// the indents of neighbouring lines that occurs most often (the smaller one on a tie). Lines
// that continue a block comment (" * ...") are left out: their one space is no level.
IndentStyle detect_indent(std::string_view text);
inline constexpr std::size_t DETECT_LINES = 10'000;

// The leading spaces and tabs of `line`.
std::u16string_view leading_space(std::u16string_view line);

// The text of one level.
std::u16string one_level(const IndentStyle& style);

// What to insert at `column` (in characters, a tab counting as one) of a line whose text
// before the cursor is `before`, when Tab is pressed without a selection: a tab, or the
// spaces up to the next level.
std::u16string tab_insertion(std::u16string_view before, const IndentStyle& style);

// Whether a line ending in `line` opens a block in `language`, so that the next line takes
// one level more: a `{`, `(` or `[` at its end in every language the editor colours, a `:`
// in Python and YAML. Trailing white space does not count.
bool opens_block(Language language, std::u16string_view line);

// The indent for the line that Enter starts after a line whose text before the cursor is
// `before`: the same leading white space, and one level more after an opening.
std::u16string indent_after_enter(Language language, std::u16string_view before,
                                  const IndentStyle& style);

// How many characters Shift+Tab takes from the start of `line`: one tab, or up to one
// level of spaces (fewer when the line has fewer).
std::size_t unindent_length(std::u16string_view line, const IndentStyle& style);

// How many characters Backspace removes when the cursor stands after `before`, which holds
// only spaces: back to the previous level, at least one. 1 for anything else.
std::size_t backspace_length(std::u16string_view before, const IndentStyle& style);

}  // namespace quillbox
