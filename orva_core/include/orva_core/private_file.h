#pragma once

// Files readable and writable by their owner alone: secrets (tokens), and copies of a
// user's unsaved text.

#include <filesystem>
#include <span>
#include <string_view>

namespace orva::private_file {

// Replaces the file with exactly `bytes` as text_file::write_bytes does, never torn. On POSIX
// systems the new file has mode 0600 from its creation, so the secret is never readable by
// others, whatever the old file's mode was; on Windows the user's profile folder already
// keeps other users out. Throws std::runtime_error naming the path on failure.
void write(const std::filesystem::path& path, std::string_view bytes);

// The same with the bytes given as pieces written one after another, so that a large text
// and a header need not be joined in memory first.
void write(const std::filesystem::path& path, std::span<const std::string_view> pieces);

}  // namespace orva::private_file
