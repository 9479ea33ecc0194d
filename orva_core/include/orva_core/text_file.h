#pragma once

// Text files as the suite reads and writes them: UTF-8 in both directions, line feeds inside,
// the platform's line end on disk.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orva::text_file {

// `bytes` with each invalid UTF-8 sequence replaced by U+FFFD, one per maximal subpart
// (the replacement practice that Unicode recommends).
std::string decode_lossy(std::string_view bytes);

// True when `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Every CR LF and every lone CR turned into LF.
std::string normalize_newlines(std::string_view text);

// Every LF turned into `line_end` (both forms, so that each can be tested anywhere).
std::string with_line_ends(std::string_view text, std::string_view line_end);

// Every LF turned into the platform's line end.
std::string to_platform_line_ends(std::string_view text);

// The raw bytes of a file. Throws std::runtime_error naming the path when it cannot be read,
// and without opening it when it is not a regular file (a folder, a pipe, a device).
std::string read_bytes(const std::filesystem::path& path);

// Reads a text file: decode_lossy, then normalize_newlines. Throws std::runtime_error naming
// the path when the file cannot be read. A byte-order mark stays in the text as U+FEFF.
std::string read_text(const std::filesystem::path& path);

// What a bounded read does with bytes that are not UTF-8: each maximal subpart is replaced by
// U+FFFD (as decode_lossy does) or dropped.
enum class InvalidBytes { replace, drop };

// read_text_prefix reads a file in pieces of this many bytes; a sequence or a CR LF that
// straddles two pieces is read as one.
inline constexpr std::size_t prefix_read_chunk = 16384;

// At most `max_chars` code points from the start of a text file, decoded as UTF-8 and with
// every CR LF and lone CR read as LF; the limit counts after that translation. Only as many
// bytes are read as the limit needs, so a huge file costs no more than a small one. A
// byte-order mark stays as U+FEFF. Throws std::runtime_error naming the path when the file
// cannot be read.
std::string read_text_prefix(const std::filesystem::path& path, std::size_t max_chars,
                             InvalidBytes invalid = InvalidBytes::replace);

// Fills `buffer` with up to `size` bytes of a file, from where the last call ended: fewer only
// at the file's end. Throws std::runtime_error when the file cannot be read.
using ReadSome = std::function<std::size_t(char* buffer, std::size_t size)>;

// read_text_prefix of the bytes that `read_some` gives, for a file opened some other way.
std::string read_text_prefix(const ReadSome& read_some, std::size_t max_chars,
                             InvalidBytes invalid = InvalidBytes::replace);

// Reads a text file that must be UTF-8: throws std::runtime_error naming the path when the
// file cannot be read or is not valid UTF-8; line breaks are read as LF.
std::string read_text_strict(const std::filesystem::path& path);

// Replaces the file with `text` as UTF-8, each LF written as the platform's line end, as
// write_bytes does.
void write_text(const std::filesystem::path& path, std::string_view text);

// Replaces the file with exactly `bytes`, never leaving it torn: the bytes go to a temporary
// file in the same folder, flushed to the disk and renamed over the file. The permission bits
// stay (and the owner, where the system lets this process keep it); for a link, the file it
// leads to is replaced and the link stays. A folder or another kind of entry that is not a
// regular file is refused. On any failure the file stays byte for byte as it was, and
// std::runtime_error names the path and the step that failed.
void write_bytes(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orva::text_file
