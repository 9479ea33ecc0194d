/*
 * Works out indentation from text alone and keeps no state between calls. detect_indent turns the
 * leading white space of many lines into an IndentStyle; the key rules take that style with the
 * text of one line and return what to insert or how many characters to remove, leaving the edit to
 * the caller. They divide by the style's width and tab width, so both must be at least 1.
 */
#include "app/core/indentation.h"

#include <algorithm>
#include <array>

namespace quillbox {

namespace {

// Steps wider than this are alignment (a continued argument list), not levels.
constexpr int MAX_LEVEL = 8;

// The columns that `text` takes, each tab reaching the next multiple of `tab_width`.
int columns_of(std::u16string_view text, int tab_width) {
    int column = 0;
    for (char16_t c : text) {
        // With a tab width of 8, a tab at column 2 leads to 8 and one at column 8 to 16, so a tab
        // takes at least one column.
        column = c == u'\t' ? (column / tab_width + 1) * tab_width : column + 1;
    }
    return column;
}

std::u16string_view trim_right(std::u16string_view line) {
    while (!line.empty() && (line.back() == u' ' || line.back() == u'\t')) {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

IndentStyle detect_indent(std::string_view text) {
    std::size_t tab_lines = 0;
    std::size_t space_lines = 0;
    std::array<std::size_t, MAX_LEVEL + 1> steps{};
    std::size_t previous = 0;  // the indent of the last line with text, in spaces
    std::size_t start = 0;
    for (std::size_t n = 0; n < DETECT_LINES && start < text.size(); ++n) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        // After a last line without a newline this lies one past the end, and the loop condition
        // stops there.
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '*') {
            continue;  // blank, or inside a block comment
        }
        if (line[0] == '\t') {
            ++tab_lines;
            continue;
        }
        const std::size_t spaces = line.find_first_not_of(' ');
        if (spaces > 0) {
            ++space_lines;
        }
        // The first test also keeps the unsigned subtraction from wrapping. Only steps inwards
        // count: indents of 0, 4, 8 and 4 add two steps of 4.
        if (spaces > previous && spaces - previous <= MAX_LEVEL) {
            ++steps[spaces - previous];
        }
        previous = spaces;
    }
    IndentStyle style = DEFAULT_INDENT;
    if (tab_lines > space_lines) {
        style.tabs = true;
        style.width = style.tab_width;
        return style;
    }
    std::size_t best = 0;
    // Starts at 2, so one-space steps are never taken for a level. steps[0] is never raised, which
    // lets a best of 0 mean that no step was found.
    for (std::size_t step = 2; step <= MAX_LEVEL; ++step) {
        if (steps[step] > steps[best]) {
            best = step;
        }
    }
    if (best != 0) {
        style.width = static_cast<int>(best);
    }
    return style;
}

std::u16string_view leading_space(std::u16string_view line) {
    std::size_t n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t')) {
        ++n;
    }
    return line.substr(0, n);
}

std::u16string one_level(const IndentStyle& style) {
    return style.tabs ? std::u16string(1, u'\t')
                      : std::u16string(static_cast<std::size_t>(style.width), u' ');
}

std::u16string tab_insertion(std::u16string_view before, const IndentStyle& style) {
    if (style.tabs) {
        return u"\t";
    }
    const int column = columns_of(before, style.tab_width);
    // With a width of 4, column 5 leads to 8 and inserts three spaces, while column 8 leads to 12,
    // so at least one space is inserted.
    const int next = (column / style.width + 1) * style.width;
    return std::u16string(static_cast<std::size_t>(next - column), u' ');
}

bool opens_block(Language language, std::u16string_view line) {
    if (language == Language::plain || language == Language::markdown) {
        return false;
    }
    line = trim_right(line);
    if (line.empty()) {
        return false;
    }
    // Only the last character is looked at, so a brace followed by a comment opens nothing.
    const char16_t last = line.back();
    if (last == u'{' || last == u'(' || last == u'[') {
        return true;
    }
    return last == u':' && (language == Language::python || language == Language::yaml);
}

std::u16string indent_after_enter(Language language, std::u16string_view before,
                                  const IndentStyle& style) {
    std::u16string indent(leading_space(before));
    if (opens_block(language, before)) {
        indent += one_level(style);
    }
    return indent;
}

std::size_t unindent_length(std::u16string_view line, const IndentStyle& style) {
    // A leading tab goes as a whole, even when the style uses spaces.
    if (!line.empty() && line[0] == u'\t') {
        return 1;
    }
    std::size_t n = 0;
    while (n < line.size() && n < static_cast<std::size_t>(style.width) && line[n] == u' ') {
        ++n;
    }
    // Spaces then a tab: the tab ends the level.
    if (n < line.size() && n < static_cast<std::size_t>(style.width) && line[n] == u'\t') {
        ++n;
    }
    return n;
}

std::size_t backspace_length(std::u16string_view before, const IndentStyle& style) {
    if (before.empty() || style.tabs ||
        before.find_first_not_of(u' ') != std::u16string_view::npos) {
        return 1;
    }
    const std::size_t width = static_cast<std::size_t>(style.width);
    // With a width of 4, six spaces lose two and eight lose four. A multiple of the width holds at
    // least one full level here, so the result never exceeds the text.
    const std::size_t over = before.size() % width;
    return over == 0 ? width : over;
}

}  // namespace quillbox
