#pragma once

// Finding a query in lines of text with the find options (case, whole word, regular
// expression). Regular expressions are RE2's: matching takes time linear in the text
// whatever the expression, so that a query cannot stall the editor on a long line.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace quillbox {

struct FindOptions {
    bool match_case = true;
    bool whole_word = false;
    bool regular_expression = false;
    bool operator==(const FindOptions&) const = default;
};

// A query that is not a valid regular expression; the message says what is wrong in it.
class BadPattern : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct TextMatch {
    std::size_t start;  // in bytes of the UTF-8 line
    std::size_t end;
};

class TextMatcher {
public:
    // Throws BadPattern when `options` ask for a regular expression and the UTF-8 `query` is
    // none, and std::invalid_argument for an empty query.
    TextMatcher(std::string_view query, const FindOptions& options);
    ~TextMatcher();
    TextMatcher(TextMatcher&&) noexcept;
    TextMatcher& operator=(TextMatcher&&) noexcept;

    // The matches in the UTF-8 `line` (no line break in it) from byte `from` on, left to
    // right, none overlapping and none empty (an expression that matches the empty text finds
    // nothing there). With whole words, a match must not have a letter, digit or '_' next to
    // it on either side.
    std::vector<TextMatch> matches_in(std::string_view line, std::size_t from = 0) const;

    // The first match in `text` from byte `from` on, which may hold many lines (a match never
    // spans a line break); false when there is none.
    bool next_match(std::string_view text, std::size_t from, TextMatch& match) const;

    // What replaces `match` in `line`: the replacement as typed, or for a regular expression
    // with \0 to \9 standing for its groups.
    std::string replacement_for(std::string_view line, const TextMatch& match,
                                std::string_view replacement) const;

    const FindOptions& options() const { return options_; }

private:
    bool is_whole_word(std::string_view text, const TextMatch& match) const;

    FindOptions options_;
    std::unique_ptr<re2::RE2> re_;
};

}  // namespace quillbox
