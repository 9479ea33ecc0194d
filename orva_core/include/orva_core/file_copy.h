#pragma once

// Copies of single files that keep what a plain copy loses: the file's times.

#include <cstdint>
#include <filesystem>

namespace orva {

// Copies the file `from` to `to` (replacing it), keeping its content, permission bits and
// its modification and access times. Throws std::filesystem::filesystem_error or
// std::runtime_error naming the file on failure.
void copy_file_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `to` the modification and access times of `from`, to the platform's full precision.
// Throws std::runtime_error naming the file on failure.
void copy_file_times(const std::filesystem::path& from, const std::filesystem::path& to);

// Replaces `to` with a copy of the regular file `from`, never leaving `to` torn: the bytes are
// streamed (never held whole) into a temporary file beside `to`, which is flushed and renamed
// over it (atomic_file::replace_streamed); then `to` takes `from`'s permission bits and times.
// Refused, with `to` left as it was: a `from` that is not a regular file, one of more than
// `max_bytes` bytes, and one whose bytes read do not match the size the system states for it
// (as with the files of /proc, which state 0, or a file that changes while it is copied).
// Throws std::runtime_error naming the file and the step that failed.
void replace_with_copy(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::uintmax_t max_bytes = UINTMAX_MAX);

}  // namespace orva
