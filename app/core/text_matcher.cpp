/*
 * Compiles a find query once into an RE2 program and scans UTF-8 text with it, passing over hits
 * that are empty or fail the whole-word test. The constructor turns the options into a pattern,
 * and next_match finds one acceptable hit at a time, which matches_in repeats from the end of the
 * last. replacement_for runs the same program again over a single match to recover its groups.
 * Positions are byte offsets into the text.
 */
#include "app/core/text_matcher.h"

#include <re2/re2.h>

#include <vector>

#include "orva_core/unicode.h"

namespace quillbox {

namespace {

// Enough for any query a person types; a larger program is refused rather than built.
constexpr int64_t MAX_PATTERN_MEMORY = 32 << 20;

bool is_continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The code point that starts at byte `at` of `text`.
char32_t code_point_at(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && is_continuation(text[end])) {
        ++end;
    }
    const std::u32string decoded = orva::unicode::decode(text.substr(at, end - at));
    return decoded.empty() ? U'\uFFFD' : decoded.front();
}

bool is_word_character(char32_t c) {
    return c == U'_' || orva::unicode::is_alnum(c);
}

// The byte after the character that starts at `at`.
std::size_t next_character(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && is_continuation(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

TextMatcher::TextMatcher(std::string_view query, const FindOptions& options) : options_(options) {
    if (query.empty()) {
        throw std::invalid_argument("the query is empty");
    }
    RE2::Options re_options;
    re_options.set_encoding(RE2::Options::EncodingUTF8);
    re_options.set_case_sensitive(options.match_case);
    re_options.set_never_nl(true);
    re_options.set_log_errors(false);
    re_options.set_max_mem(MAX_PATTERN_MEMORY);
    // `(?m)` lets ^ and $ match at every line of a longer text. A literal query is escaped
    // instead, so "a.b" finds only those three characters.
    const std::string pattern =
        options.regular_expression ? "(?m)" + std::string(query) : RE2::QuoteMeta(query);
    re_ = std::make_unique<RE2>(pattern, re_options);
    // RE2 does not throw on a bad or oversized expression but records it, so it must be asked
    // before the first match.
    if (!re_->ok()) {
        throw BadPattern("not a valid regular expression: " + re_->error());
    }
}

// Defined here, where RE2 is a complete type, because unique_ptr needs that to delete it.
TextMatcher::~TextMatcher() = default;
TextMatcher::TextMatcher(TextMatcher&&) noexcept = default;
TextMatcher& TextMatcher::operator=(TextMatcher&&) noexcept = default;

bool TextMatcher::is_whole_word(std::string_view text, const TextMatch& match) const {
    if (match.start > 0) {
        std::size_t before = match.start - 1;
        // The preceding byte may be the tail of a longer character: with "é" before a match at 2,
        // this goes from 1 back to 0.
        while (before > 0 && is_continuation(text[before])) {
            --before;
        }
        if (is_word_character(code_point_at(text, before))) {
            return false;
        }
    }
    return match.end >= text.size() || !is_word_character(code_point_at(text, match.end));
}

// `match` is overwritten by each candidate, so after a false return it may hold a rejected one.
bool TextMatcher::next_match(std::string_view text, std::size_t from, TextMatch& match) const {
    re2::StringPiece found;
    while (from <= text.size() && re_->Match(text, from, text.size(), RE2::UNANCHORED, &found, 1)) {
        const auto start = static_cast<std::size_t>(found.data() - text.data());
        match = {start, start + found.size()};
        if (!found.empty() && (!options_.whole_word || is_whole_word(text, match))) {
            return true;
        }
        if (start >= text.size()) {
            return false;
        }
        // Retries one character after the rejected start, not at its end, so overlapping
        // candidates are still tried. For the whole words "a a" in "ba a a", the hit at 1 to 4
        // fails because of the "b", and the one at 3 to 6 is found.
        from = next_character(text, start);
    }
    return false;
}

std::vector<TextMatch> TextMatcher::matches_in(std::string_view line, std::size_t from) const {
    std::vector<TextMatch> matches;
    TextMatch match{};
    while (next_match(line, from, match)) {
        matches.push_back(match);
        // next_match yields no empty match, so `from` grows each round and the loop ends.
        from = match.end;
    }
    return matches;
}

std::string TextMatcher::replacement_for(std::string_view line, const TextMatch& match,
                                         std::string_view replacement) const {
    if (!options_.regular_expression) {
        return std::string(replacement);
    }
    std::string error;
    if (!re_->CheckRewriteString(replacement, &error)) {
        throw BadPattern("not a valid replacement: " + error);
    }
    // One more than the expression's groups, since part 0 is the whole match that \0 names.
    const int groups = re_->NumberOfCapturingGroups() + 1;
    std::vector<re2::StringPiece> parts(static_cast<std::size_t>(groups));
    if (!re_->Match(line, match.start, match.end, RE2::ANCHOR_BOTH, parts.data(), groups)) {
        return std::string(replacement);
    }
    std::string out;
    re_->Rewrite(&out, replacement, parts.data(), groups);
    return out;
}

}  // namespace quillbox
