#pragma once

// What the editor colours in source code: the language a file is written in, chosen by its
// name, and the tokens of one line of it. A line is scanned on its own, from the state the
// line before it ended in, so that the editor can colour only the lines it shows.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace quillbox {

enum class Language {
    plain,
    c_cpp,
    python,
    javascript,  // TypeScript too
    json,
    markdown,
    shell,
    cmake,
    html_xml,
    yaml,
    sql,
};

// The language of `file` by its name (extension, or names such as "CMakeLists.txt" and
// ".bashrc"); plain for any name it does not know.
Language language_for_file(const std::filesystem::path& file);

enum class TokenKind : unsigned char {
    keyword,  // a reserved word, a tag name, a Markdown heading or list marker
    string,   // quoted text, Markdown code
    comment,
    number,
    meta,  // preprocessor lines, keys of JSON and YAML, variables, decorators
};

struct Token {
    std::size_t start;   // in UTF-16 code units from the start of the line
    std::size_t length;  // in UTF-16 code units
    TokenKind kind;
};

// A line's state where a construct spans lines (block comments, triple-quoted strings,
// template strings, fenced code, open tags); 0 outside any.
inline constexpr int PLAIN_STATE = 0;

struct LineScan {
    std::vector<Token> tokens;  // in order, not overlapping
    int end_state = PLAIN_STATE;
};

// Lines longer than this (in UTF-16 code units) are not coloured: scanning costs time in a
// line's length, and long lines are minified code or data, where colours help little.
inline constexpr std::size_t COLOUR_LINE_LIMIT = 20'000;

// The tokens of `line` (without its line break) of a text in `language`, scanned from
// `start_state`, the end state of the line before (PLAIN_STATE for the first line). Plain text
// has no tokens, nor has a line over COLOUR_LINE_LIMIT, which leaves the state as it found it.
LineScan scan_line(Language language, std::u16string_view line, int start_state);

}  // namespace quillbox
