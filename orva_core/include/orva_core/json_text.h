#pragma once

// The suite's two JSON text forms and a parser that refuses what the suite's other
// applications refuse.

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orva {

using Json = nlohmann::ordered_json;

class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_text {

// The deepest nesting of lists and objects that parse accepts. The suite's other applications
// read no deeper (Python's json stops near 1000), and copying or comparing a deeper value
// recurses far enough to exhaust a thread's stack.
inline constexpr std::size_t max_depth = 1000;

// Parses `text` as one JSON value. Throws JsonParseError for invalid JSON, for text that
// begins with a UTF-8 byte-order mark (which nlohmann would otherwise skip) and for values
// nested deeper than max_depth.
Json parse(std::string_view text);

// Like parse, but returns false instead of throwing and leaves `out` untouched on failure.
bool try_parse(std::string_view text, Json& out);

// File form: indent of 2, one member per line, ": " after keys, non-ASCII kept as UTF-8,
// no line break after the closing brace; empty containers as "{}" and "[]". Invalid UTF-8
// inside a string is written as U+FFFD. Both forms are what the suite's other applications
// write (json.dumps with ensure_ascii off, with indent 2 or on one line).
std::string file_text(const Json& value);

// Writes file_text(value) to `out` piece by piece, as it is made, so that a large value is
// never held as one text. The stream's own state tells of a failed write.
void write_file_text(std::ostream& out, const Json& value);

// The text that both forms give a string and a floating-point number, appended to `out`: for
// writers that make a large record's text piece by piece, byte for byte as file_text would.
void append_string_text(std::string& out, std::string_view text);
void append_number_text(std::string& out, double value);

// Column form: one line, ", " between items, ": " after keys, non-ASCII kept.
std::string column_text(const Json& value);

// Reads `path` as strict UTF-8 and parses it. Throws std::runtime_error naming the path when
// the file cannot be read or is not UTF-8, JsonParseError (naming the path) when it does not
// parse.
Json read_file(const std::filesystem::path& path);

// Replaces `path` with file_text(value), encoded as UTF-8, its line breaks written as the
// platform's line end (like every text file the suite writes). Throws std::runtime_error naming
// the path on failure.
void write_file(const std::filesystem::path& path, const Json& value);

}  // namespace json_text
}  // namespace orva
