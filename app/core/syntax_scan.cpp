// One scanner for the C-like languages, configured by a table of rules per language, and
// scanners of their own for the languages whose tokens are not words and quotes (Markdown,
// HTML/XML, JSON, YAML).

#include <array>
#include <string>
#include <unordered_set>

#include "app/core/syntax.h"

namespace quillbox {

namespace {

// States that carry over a line break.
constexpr int IN_BLOCK_COMMENT = 1;
// Python's two kinds of triple quotes need a state each: ''' inside a """ string does not close
// it, so the next line has to know which of the two to look for.
constexpr int IN_TRIPLE_DOUBLE = 2;  // """
constexpr int IN_TRIPLE_SINGLE = 3;  // '''
constexpr int IN_TEMPLATE = 4;       // `...` in JavaScript, and in shell
constexpr int IN_FENCED_CODE = 5;    // Markdown's ``` block
// Set by scan_markup alone, which uses IN_BLOCK_COMMENT for an open <!-- comment.
constexpr int IN_TAG = 6;            // between < and > in HTML/XML

using Words = std::unordered_set<std::string_view>;

// What step and resume need to know about a language. An empty marker, a false triple_quotes or a
// sigil of 0 switches off the branch of step that tests it. The tables below fill the fields by
// position, so a new field or a changed order has to be followed in each of them.
struct Rules {
    const Words* keywords;
    // Only the scanned word is lower-cased, never the set, so a language with this flag needs its
    // keywords in lower case.
    bool case_insensitive;
    std::u16string_view line_comment;  // empty when the language has none
    std::u16string_view line_comment_2;
    std::u16string_view block_open;
    std::u16string_view block_close;
    // Each character in here opens a string that the same character closes.
    std::u16string_view quotes;
    bool triple_quotes;
    // Acts on '`' alone, which must then also stand in `quotes`. Without the flag a backtick
    // string ends with its line at the latest.
    bool backtick_spans_lines;
    bool hash_line_is_meta;    // the C preprocessor
    bool comment_needs_space;  // "#" opens a comment only at a word's start (shell, YAML)
    char16_t variable_sigil;   // '$' in shell and CMake, '@' for Python's decorators
};

// The set holds views, not copies. They stay valid because they point to string literals, so a
// word built at run time must not be added this way.
const Words C_CPP_WORDS = {
    "alignas",
    "alignof",
    "auto",
    "bool",
    "break",
    "case",
    "catch",
    "char",
    "class",
    "const",
    "constexpr",
    "consteval",
    "constinit",
    "continue",
    "decltype",
    "default",
    "delete",
    "do",
    "double",
    "else",
    "enum",
    "explicit",
    "export",
    "extern",
    "false",
    "float",
    "for",
    "friend",
    "goto",
    "if",
    "inline",
    "int",
    "long",
    "mutable",
    "namespace",
    "new",
    "noexcept",
    "nullptr",
    "operator",
    "override",
    "private",
    "protected",
    "public",
    "register",
    "return",
    "short",
    "signed",
    "sizeof",
    "static",
    "static_assert",
    "static_cast",
    "dynamic_cast",
    "reinterpret_cast",
    "const_cast",
    "struct",
    "switch",
    "template",
    "this",
    "throw",
    "true",
    "try",
    "typedef",
    "typename",
    "union",
    "unsigned",
    "using",
    "virtual",
    "void",
    "volatile",
    "while",
    "co_await",
    "co_return",
    "co_yield",
    "concept",
    "requires",
    "final",
};

// Matched exactly: "None" is a keyword here, "none" is not. The scanner knows no context, so words
// like "match" are coloured wherever they stand alone.
const Words PYTHON_WORDS = {
    "False",   "None",     "True",     "and",    "as",   "assert", "async",  "await",
    "break",   "class",    "continue", "def",    "del",  "elif",   "else",   "except",
    "finally", "for",      "from",     "global", "if",   "import", "in",     "is",
    "lambda",  "nonlocal", "not",      "or",     "pass", "raise",  "return", "try",
    "while",   "with",     "yield",    "match",  "case", "self",
};

const Words JAVASCRIPT_WORDS = {
    "abstract", "any",        "as",        "async",    "await",       "boolean",   "break",
    "case",     "catch",      "class",     "const",    "constructor", "continue",  "debugger",
    "declare",  "default",    "delete",    "do",       "else",        "enum",      "export",
    "extends",  "false",      "finally",   "for",      "from",        "function",  "get",
    "if",       "implements", "import",    "in",       "instanceof",  "interface", "keyof",
    "let",      "namespace",  "never",     "new",      "null",        "number",    "of",
    "private",  "protected",  "public",    "readonly", "return",      "set",       "static",
    "string",   "super",      "switch",    "this",     "throw",       "true",      "try",
    "type",     "typeof",     "undefined", "unknown",  "var",         "void",      "while",
    "with",     "yield",
};

// Holds common builtins such as "echo" and "cd" beside the reserved words.
const Words SHELL_WORDS = {
    "if",    "then",     "else",     "elif",    "fi",       "case",   "esac",  "for",    "while",
    "until", "do",       "done",     "in",      "function", "select", "time",  "return", "exit",
    "local", "export",   "readonly", "declare", "set",      "unset",  "shift", "source", "trap",
    "break", "continue", "echo",     "cd",      "eval",     "exec",
};

// Lower-case: CMake's commands and SQL's words are matched without regard to case.
const Words CMAKE_WORDS = {
    "if",
    "elseif",
    "else",
    "endif",
    "foreach",
    "endforeach",
    "while",
    "endwhile",
    "function",
    "endfunction",
    "macro",
    "endmacro",
    "return",
    "break",
    "continue",
    "set",
    "unset",
    "option",
    "project",
    "cmake_minimum_required",
    "add_executable",
    "add_library",
    "add_subdirectory",
    "add_test",
    "add_custom_target",
    "add_custom_command",
    "add_dependencies",
    "target_link_libraries",
    "target_include_directories",
    "target_compile_options",
    "target_compile_definitions",
    "target_sources",
    "find_package",
    "include",
    "install",
    "list",
    "message",
    "string",
    "file",
    "get_filename_component",
    "set_target_properties",
    "configure_file",
    "enable_testing",
    "include_directories",
    "link_libraries",
};

const Words SQL_WORDS = {
    "select",   "from",       "where",         "insert",   "into",
    "values",   "update",     "set",           "delete",   "create",
    "table",    "index",      "view",          "trigger",  "drop",
    "alter",    "add",        "column",        "primary",  "key",
    "foreign",  "references", "unique",        "not",      "null",
    "default",  "check",      "and",           "or",       "in",
    "is",       "like",       "between",       "exists",   "join",
    "inner",    "left",       "right",         "outer",    "cross",
    "on",       "as",         "group",         "by",       "order",
    "having",   "limit",      "offset",        "union",    "all",
    "distinct", "case",       "when",          "then",     "else",
    "end",      "begin",      "commit",        "rollback", "transaction",
    "if",       "integer",    "text",          "real",     "blob",
    "varchar",  "with",       "returning",     "conflict", "replace",
    "asc",      "desc",       "autoincrement", "pragma",   "true",
    "false",
};

const Words JSON_WORDS = {"true", "false", "null"};
const Words YAML_WORDS = {"true", "false", "null", "yes", "no", "on", "off", "~"};

const Rules C_CPP_RULES = {&C_CPP_WORDS, false, u"//", u"",  u"/*", u"*/",
                           u"\"'",       false, false, true, false, 0};
const Rules PYTHON_RULES = {&PYTHON_WORDS, false, u"#",  u"",   u"",   u"",
                            u"\"'",        true,  false, false, false, u'@'};
const Rules JAVASCRIPT_RULES = {&JAVASCRIPT_WORDS, false, u"//", u"",   u"/*", u"*/",
                                u"\"'`",           false, true,  false, false, 0};
// The '$' counts only outside quotes: a quoted string is taken whole, so "$HOME" in double quotes
// is a single string token.
const Rules SHELL_RULES = {&SHELL_WORDS, false, u"#",  u"",   u"",  u"",
                           u"\"'`",      false, false, false, true, u'$'};
const Rules CMAKE_RULES = {&CMAKE_WORDS, true,  u"#",  u"",   u"",   u"",
                           u"\"",        false, false, false, false, u'$'};
const Rules SQL_RULES = {&SQL_WORDS, true,  u"--", u"",   u"/*", u"*/",
                         u"\"'",     false, false, false, false, 0};

bool is_word_char(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
}

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool is_space(char16_t c) {
    return c == u' ' || c == u'\t';
}

// The ASCII word as text, lower-cased on request; empty when it is not ASCII.
std::string ascii_word(std::u16string_view word, bool lower) {
    std::string out;
    out.reserve(word.size());
    for (char16_t c : word) {
        // Refused before the cast, which would keep only the low byte: U+0141 would turn into
        // 0x41, the letter 'A', and could match a keyword.
        if (c > 0x7F) {
            return {};
        }
        char ascii = static_cast<char>(c);
        if (lower && ascii >= 'A' && ascii <= 'Z') {
            ascii = static_cast<char>(ascii - 'A' + 'a');
        }
        out += ascii;
    }
    return out;
}

// With `case_insensitive`, "SELECT" is looked up as "select"; without it, "If" does not match
// "if".
bool is_keyword(const Words& words, std::u16string_view word, bool case_insensitive) {
    const std::string ascii = ascii_word(word, case_insensitive);
    return !ascii.empty() && words.contains(ascii);
}

// Scans one line, once: at_ only needs to run from the start to the end, and the scan methods move
// the result out, so each line takes a new object. The line is held as a view and must outlive the
// scanner; the tokens hold offsets, so the result does not depend on it.
class LineScanner {
public:
    // end_state starts out as the state the line before left behind. The scan methods read it from
    // there and then put this line's own state in its place.
    LineScanner(std::u16string_view line, int state) : line_(line) { out_.end_state = state; }

    LineScan scan(const Rules& rules) {
        const std::size_t first = first_non_space();
        // Only a line that starts outside any construct can be a preprocessor line: a '#' at the
        // start of a line inside a block comment is part of the comment.
        if (out_.end_state == PLAIN_STATE && rules.hash_line_is_meta && first < line_.size() &&
            line_[first] == u'#') {
            // In `#include "a.h" // why` the meta token runs up to the "//", and the loop below
            // then finds the comment from there. Without a "//" the whole line is meta and the
            // loop has nothing left to do.
            const std::size_t comment = line_.find(u"//", first);
            at_ = comment == std::u16string_view::npos ? line_.size() : comment;
            add(first, at_, TokenKind::meta);
        }
        resume(rules);
        while (at_ < line_.size()) {
            step(rules);
        }
        return std::move(out_);
    }

    LineScan scan_markdown();
    LineScan scan_markup();
    LineScan scan_json();
    LineScan scan_yaml();

private:
    std::size_t first_non_space() const {
        std::size_t i = 0;
        while (i < line_.size() && is_space(line_[i])) {
            ++i;
        }
        return i;
    }

    // An empty marker must not match, since every text starts with the empty one: a language
    // without block comments would otherwise open one at every position.
    bool starts_with(std::u16string_view text) const {
        return !text.empty() && line_.substr(at_).starts_with(text);
    }

    void add(std::size_t from, std::size_t to, TokenKind kind) {
        // Empty ranges are dropped here, so callers need not check, for instance, for a '<' with
        // no name after it or an empty line inside a comment.
        if (to > from) {
            out_.tokens.push_back({from, to - from, kind});
        }
    }

    // Scans to `close` (after escapes, when `escapes`), adding the text as `kind`; true when
    // it closed on this line.
    bool until(std::size_t from, std::u16string_view close, TokenKind kind, bool escapes) {
        while (at_ < line_.size()) {
            if (escapes && line_[at_] == u'\\') {
                // The backslash and the unit after it are passed together. In "a\"b" the backslash
                // is at 2, so the scan goes on at 4 and the string closes at the quote at 5, not
                // at the one at 3.
                at_ += 2;
                continue;
            }
            if (line_.substr(at_).starts_with(close)) {
                at_ += close.size();
                add(from, at_, kind);
                return true;
            }
            ++at_;
        }
        // A backslash at the very end takes at_ one past the line: at index 4 of a line of 5 units
        // it becomes 6. It is set back so that the token ends with the line.
        at_ = line_.size();
        add(from, at_, kind);
        return false;
    }

    // Finishes what the line before left open.
    void resume(const Rules& rules) {
        const int state = out_.end_state;
        out_.end_state = PLAIN_STATE;
        if (state == IN_BLOCK_COMMENT) {
            keep_open(until(at_, rules.block_close, TokenKind::comment, false), state);
        } else if (state == IN_TRIPLE_DOUBLE) {
            keep_open(until(at_, u"\"\"\"", TokenKind::string, true), state);
        } else if (state == IN_TRIPLE_SINGLE) {
            keep_open(until(at_, u"'''", TokenKind::string, true), state);
        } else if (state == IN_TEMPLATE) {
            keep_open(until(at_, u"`", TokenKind::string, true), state);
        }
    }

    // Touches the state only when the construct is still open, so a construct closed on this line
    // leaves PLAIN_STATE as it was.
    void keep_open(bool closed, int state) {
        if (!closed) {
            out_.end_state = state;
        }
    }

    bool comment_may_start(const Rules& rules) const {
        // In shell "a#b" is one word and gets no comment, while "a #b" does. The test for position
        // 0 comes before the look at the unit to the left.
        return !rules.comment_needs_space || at_ == 0 || is_space(line_[at_ - 1]);
    }

    // Takes one token, or one unit that belongs to none, from at_. Every branch moves at_ on by at
    // least one unit, which is what ends the callers' loops. Strings and comments are taken whole,
    // so a "//" inside quotes or a quote inside a comment never reaches these tests.
    void step(const Rules& rules) {
        const std::size_t from = at_;
        const char16_t c = line_[at_];
        if ((starts_with(rules.line_comment) || starts_with(rules.line_comment_2)) &&
            comment_may_start(rules)) {
            at_ = line_.size();
            add(from, at_, TokenKind::comment);
        } else if (starts_with(rules.block_open)) {
            at_ += rules.block_open.size();
            keep_open(until(from, rules.block_close, TokenKind::comment, false), IN_BLOCK_COMMENT);
        } else if (rules.triple_quotes && (starts_with(u"\"\"\"") || starts_with(u"'''"))) {
            // Tested before the plain quotes, where """ would read as an empty string and the
            // start of another.
            at_ += 3;
            const bool dbl = c == u'"';
            keep_open(until(from, dbl ? u"\"\"\"" : u"'''", TokenKind::string, true),
                      dbl ? IN_TRIPLE_DOUBLE : IN_TRIPLE_SINGLE);
        } else if (rules.quotes.find(c) != std::u16string_view::npos) {
            ++at_;
            // The closer is a view of the opening quote itself. Escapes are off for a single quote
            // in shell and YAML, where a backslash is an ordinary character: there 'a\' is a
            // complete string.
            const bool closed = until(from, std::u16string_view(&line_[from], 1), TokenKind::string,
                                      c != u'\'' || !rules.comment_needs_space);
            if (c == u'`' && rules.backtick_spans_lines) {
                keep_open(closed, IN_TEMPLATE);
            }
        } else if (rules.variable_sigil != 0 && c == rules.variable_sigil) {
            variable();
        } else if (is_digit(c)) {
            // Digits are word characters too, so this branch has to come before the one for words.
            // Letters may follow the first digit, which keeps "0x1F" in one number token.
            word_end();
            add(from, at_, TokenKind::number);
        } else if (is_word_char(c)) {
            // The whole word is passed before the lookup, so "format" is not taken for "for". A
            // word that is no keyword gets no token.
            word_end();
            if (is_keyword(*rules.keywords, line_.substr(from, at_ - from),
                           rules.case_insensitive)) {
                add(from, at_, TokenKind::keyword);
            }
        } else {
            ++at_;
        }
    }

    void word_end() {
        while (at_ < line_.size() && (is_word_char(line_[at_]) || line_[at_] == u'.')) {
            // A dot belongs to a number ("1.5"), never to a word ("a.b").
            if (line_[at_] == u'.' &&
                !(is_digit(line_[at_ - 1]) && at_ + 1 < line_.size() && is_digit(line_[at_ + 1]))) {
                break;
            }
            ++at_;
        }
    }

    // $NAME, ${NAME}, @decorator.
    void variable() {
        const std::size_t from = at_++;
        if (at_ < line_.size() && line_[at_] == u'{') {
            const std::size_t close = line_.find(u'}', at_);
            at_ = close == std::u16string_view::npos ? line_.size() : close + 1;
        } else {
            // Dots are taken too, so "@app.route(x)" gives the one token "@app.route".
            while (at_ < line_.size() && (is_word_char(line_[at_]) || line_[at_] == u'.')) {
                ++at_;
            }
        }
        // A sigil alone gets no token: in Python's "a @ b" the '@' is just passed. An opening "${"
        // without its brace takes the rest of the line.
        if (at_ > from + 1) {
            add(from, at_, TokenKind::meta);
        }
    }

    std::u16string_view line_;
    std::size_t at_ = 0;
    LineScan out_;
};

LineScan LineScanner::scan_markdown() {
    const std::size_t first = first_non_space();
    const std::u16string_view rest = line_.substr(first);
    // Comes before the test for fenced code, because the fence that ends a block has to be seen
    // from inside it. The fence line itself is coloured like the code, and the state flips: from
    // plain to fenced, or back.
    if (rest.starts_with(u"```") || rest.starts_with(u"~~~")) {
        add(0, line_.size(), TokenKind::string);
        out_.end_state = out_.end_state == IN_FENCED_CODE ? PLAIN_STATE : IN_FENCED_CODE;
        return std::move(out_);
    }
    if (out_.end_state == IN_FENCED_CODE) {
        add(0, line_.size(), TokenKind::string);
        return std::move(out_);
    }
    std::size_t hashes = 0;
    while (hashes < rest.size() && rest[hashes] == u'#') {
        ++hashes;
    }
    // One to six '#' followed by a space or the line end make a heading: "## Title" and a bare
    // "##" do, "#tag" and seven '#' do not.
    if (hashes >= 1 && hashes <= 6 && (hashes == rest.size() || is_space(rest[hashes]))) {
        add(first, line_.size(), TokenKind::keyword);
        return std::move(out_);
    }
    at_ = first;
    if ((rest.starts_with(u"- ") || rest.starts_with(u"* ") || rest.starts_with(u"+ ") ||
         rest.starts_with(u"> "))) {
        add(first, first + 1, TokenKind::keyword);
        // Only the marker is coloured; the text after it still goes through the search for inline
        // code below.
        at_ = first + 1;
    }
    while (at_ < line_.size()) {
        if (line_[at_] == u'`') {
            const std::size_t from = at_++;
            // No escapes: a backslash inside Markdown code stands for itself. The result is not
            // used, so an unclosed backtick colours the rest of this line but opens nothing for
            // the next.
            until(from, u"`", TokenKind::string, false);
        } else {
            ++at_;
        }
    }
    return std::move(out_);
}

// Works through `<a href="x">` as a keyword token for the name, a meta token for the attribute and
// a string for its value. Text outside tags gets no token. in_tag says which side of the brackets
// at_ is on and is carried to the next line as IN_TAG.
LineScan LineScanner::scan_markup() {
    const int state = out_.end_state;
    out_.end_state = PLAIN_STATE;
    bool in_tag = state == IN_TAG;
    if (state == IN_BLOCK_COMMENT) {
        keep_open(until(0, u"-->", TokenKind::comment, false), IN_BLOCK_COMMENT);
    }
    while (at_ < line_.size()) {
        const std::size_t from = at_;
        const char16_t c = line_[at_];
        if (!in_tag && starts_with(u"<!--")) {
            at_ += 4;
            keep_open(until(from, u"-->", TokenKind::comment, false), IN_BLOCK_COMMENT);
        } else if (!in_tag && c == u'<') {
            in_tag = true;
            ++at_;
            // Passes the '/' of "</p>" and the '?' or '!' of declarations, so that the token
            // covers only the name.
            while (at_ < line_.size() &&
                   (line_[at_] == u'/' || line_[at_] == u'?' || line_[at_] == u'!')) {
                ++at_;
            }
            const std::size_t name = at_;
            while (at_ < line_.size() && (is_word_char(line_[at_]) || line_[at_] == u'-' ||
                                          line_[at_] == u':' || line_[at_] == u'.')) {
                ++at_;
            }
            add(name, at_, TokenKind::keyword);
        } else if (in_tag && c == u'>') {
            in_tag = false;
            ++at_;
        } else if (in_tag && (c == u'"' || c == u'\'')) {
            ++at_;
            // Quoted values are taken whole, so a '>' inside one does not end the tag.
            until(from, std::u16string_view(&line_[from], 1), TokenKind::string, false);
        } else if (in_tag && is_word_char(c)) {
            while (at_ < line_.size() &&
                   (is_word_char(line_[at_]) || line_[at_] == u'-' || line_[at_] == u':')) {
                ++at_;
            }
            add(from, at_, TokenKind::meta);
        } else {
            ++at_;
        }
    }
    // A comment opens only outside a tag, so at most one of the two states is left over at the end
    // of a line.
    if (in_tag && out_.end_state == PLAIN_STATE) {
        out_.end_state = IN_TAG;
    }
    return std::move(out_);
}

LineScan LineScanner::scan_json() {
    while (at_ < line_.size()) {
        const std::size_t from = at_;
        const char16_t c = line_[at_];
        if (c == u'"') {
            ++at_;
            until(from, u"\"", TokenKind::string, true);
            // Whether a string is a key shows only after it: with `"a" : 1` the spaces are passed,
            // the ':' is found and the token just added changes from string to meta. There is such
            // a token in every case, as it holds at least the opening quote.
            std::size_t next = at_;
            while (next < line_.size() && is_space(line_[next])) {
                ++next;
            }
            if (next < line_.size() && line_[next] == u':') {
                out_.tokens.back().kind = TokenKind::meta;
            }
        } else if (is_digit(c) ||
                   (c == u'-' && at_ + 1 < line_.size() && is_digit(line_[at_ + 1]))) {
            ++at_;
            // Signs are accepted inside the number so that "1e-5" stays one token; word_end would
            // stop at the '-'.
            while (at_ < line_.size() && (is_word_char(line_[at_]) || line_[at_] == u'.' ||
                                          line_[at_] == u'+' || line_[at_] == u'-')) {
                ++at_;
            }
            add(from, at_, TokenKind::number);
        } else if (is_word_char(c)) {
            word_end();
            if (is_keyword(JSON_WORDS, line_.substr(from, at_ - from), false)) {
                add(from, at_, TokenKind::keyword);
            }
        } else {
            ++at_;
        }
    }
    return std::move(out_);
}

LineScan LineScanner::scan_yaml() {
    const std::size_t first = first_non_space();
    at_ = first;
    if (line_.substr(first).starts_with(u"---") || line_.substr(first).starts_with(u"...")) {
        add(first, first + 3, TokenKind::keyword);
        // Moves past the marker, so that a key or value on the same line is still scanned.
        at_ = first + 3;
    }
    if (line_.substr(at_).starts_with(u"- ")) {
        add(at_, at_ + 1, TokenKind::keyword);
        at_ += 2;
    }
    // A key: a plain word (or quoted text) followed by ':' and a space or the line end.
    const std::size_t key = at_;
    while (at_ < line_.size() && line_[at_] != u':' && line_[at_] != u'#' && line_[at_] != u'"' &&
           line_[at_] != u'\'') {
        ++at_;
    }
    if (at_ < line_.size() && line_[at_] == u':' &&
        (at_ + 1 == line_.size() || is_space(line_[at_ + 1])) && at_ > key) {
        add(key, at_, TokenKind::meta);
        ++at_;
    } else {
        // Goes back to where the key would have started, because the text passed may hold values:
        // in "- true" the search runs to the line end, and only this step back lets "true" be
        // coloured as a keyword.
        at_ = key;
    }
    static const Rules YAML_VALUE_RULES = {&YAML_WORDS, false, u"#",  u"",   u"",  u"",
                                           u"\"'",      false, false, false, true, 0};
    while (at_ < line_.size()) {
        // step is called directly, without resume: no YAML construct here carries over a line
        // break.
        step(YAML_VALUE_RULES);
    }
    return std::move(out_);
}

}  // namespace

LineScan scan_line(Language language, std::u16string_view line, int start_state) {
    if (line.size() > COLOUR_LINE_LIMIT) {
        // Hands the state on unchanged, so a block comment that runs across an overlong line is
        // still open on the line after it.
        return {{}, start_state};
    }
    LineScanner scanner(line, start_state);
    switch (language) {
        case Language::plain:
            return {};
        case Language::c_cpp:
            return scanner.scan(C_CPP_RULES);
        case Language::python:
            return scanner.scan(PYTHON_RULES);
        case Language::javascript:
            return scanner.scan(JAVASCRIPT_RULES);
        case Language::shell:
            return scanner.scan(SHELL_RULES);
        case Language::cmake:
            return scanner.scan(CMAKE_RULES);
        case Language::sql:
            return scanner.scan(SQL_RULES);
        case Language::json:
            return scanner.scan_json();
        case Language::markdown:
            return scanner.scan_markdown();
        case Language::html_xml:
            return scanner.scan_markup();
        case Language::yaml:
            return scanner.scan_yaml();
    }
    // Every Language has its case above, so only a value outside the enum gets here, and it is
    // treated as plain text.
    return {};
}

}  // namespace quillbox
