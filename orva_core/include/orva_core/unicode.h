#pragma once

// The Unicode rules that the rest of the system needs, on UTF-8 text. Input is assumed to be
// valid UTF-8 (read through text_file); invalid bytes count as U+FFFD.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orva::unicode {

// Text that must be UTF-8 and is not. The message names the value, never its bytes.
class InvalidUtf8Error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Throws InvalidUtf8Error "<what> is not valid UTF-8" unless `text` is well-formed UTF-8.
void require_utf8(std::string_view text, std::string_view what);

// Code points of UTF-8 text, and back.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
std::string encode(char32_t code_point);

// Number of code points.
std::size_t length(std::string_view text);

// The first `max_code_points` code points of `text` (all of it when shorter).
std::string cut(std::string_view text, std::size_t max_code_points);

// Full Unicode lower-casing, code point by code point.
std::string to_lower(std::string_view text);

// Character classes.
bool is_space(char32_t c);   // Unicode white space, as the suite's scripts count it
bool is_letter(char32_t c);  // general category L*
bool is_number(char32_t c);  // general category N*
bool is_alnum(char32_t c);   // letter or number

// `text` without white space at both ends.
std::string trim(std::string_view text);

// Runs of non-white-space, in order; no empty items.
std::vector<std::string> split_whitespace(std::string_view text);

// Lines split at LF, CR, CR LF, U+000B, U+000C, U+001C, U+001D, U+001E, U+0085, U+2028 and
// U+2029. Separators are dropped; a final separator starts no empty last line.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace orva::unicode
