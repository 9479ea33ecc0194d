#pragma once

// What the editor refuses to load, and when it stops wrapping lines: a file too large to hold,
// a binary file, and a line so long that laying it out would stall the window.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

// The largest file the editor loads. The window holds the text several times over (bytes,
// decoded text, the widget's copy and its layout), so this keeps a load to a few gigabytes
// of memory at most.
inline constexpr std::uintmax_t MAX_FILE_BYTES = std::uintmax_t{128} << 20;

// Git's rule for a binary file: a NUL byte among its first 8000 bytes.
inline constexpr std::size_t BINARY_PROBE_BYTES = 8000;

// Lines longer than this are not wrapped: the widget's wrapping of a line without break
// opportunities grows with the square of its length.
inline constexpr std::size_t WRAP_LINE_LIMIT = 10'000;

// Texts of more lines than this are not wrapped either: each time an edit makes a wrapped line
// take one row more or less, the widget counts the rows of every line again (about 15 ms for
// the 300,000 lines of a 20 MB file, past the time of a frame).
inline constexpr std::size_t WRAP_LINE_COUNT_LIMIT = 50'000;

// The longest line the editor loads. Even unwrapped, the widget lays out a line as a whole,
// which takes about half a second per megabyte.
inline constexpr std::size_t MAX_LINE_BYTES = std::size_t{1} << 20;

// Lines longer than this many UTF-16 units are shown without colours, and a text that holds
// one is shown read-only: the text widget lays a line out whole after every key, about 9 ms
// for a line of this length and half a second for one of a megabyte.
inline constexpr std::size_t EDITABLE_LINE_LIMIT = 20'000;

// A byte count as people read it: "512 bytes", "1.5 KiB", "30.0 GiB".
std::string readable_size(std::uintmax_t bytes);

// Throws std::runtime_error, naming `file` and its size, when the file is larger than
// MAX_FILE_BYTES; asks the file system only, reading nothing.
void check_loadable_size(const std::filesystem::path& file);

// Throws std::runtime_error naming `file` when `bytes` hold a NUL byte among their first
// BINARY_PROBE_BYTES.
void check_not_binary(const std::filesystem::path& file, std::string_view bytes);

// The length in bytes of the longest line of `text` (lines end with LF).
std::size_t longest_line(std::string_view text);

// The longest line of the UTF-8 `text` (counted from 1) and its length in UTF-16 units, the
// units the text widget lays out.
struct LongLine {
    std::size_t line = 0;
    std::size_t length = 0;
};
LongLine longest_line_in_characters(std::string_view text);

// What the note over the editor says when `text` has a line over EDITABLE_LINE_LIMIT; empty
// when it has none.
std::string long_line_note(std::string_view text);

// Whether the widget should wrap `text`: neither a line over WRAP_LINE_LIMIT nor more than
// WRAP_LINE_COUNT_LIMIT lines.
bool wraps_quickly(std::string_view text);

// Throws std::runtime_error naming `file` when a line of `text` is longer than MAX_LINE_BYTES.
void check_line_lengths(const std::filesystem::path& file, std::string_view text);

}  // namespace quillbox
