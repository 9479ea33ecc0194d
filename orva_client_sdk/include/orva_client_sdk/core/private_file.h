#pragma once

// Files readable and writable by their owner alone: secrets (tokens), and copies of a
// user's unsaved text.

#include <filesystem>
#include <string_view>

namespace orva::private_file {

// Replaces the file with exactly `bytes` as text_file::write_bytes does, never torn. On POSIX
// systems the new file has mode 0600 from its creation, so the secret is never readable by
// others, whatever the old file's mode was; on Windows the user's profile folder already
// keeps other users out. Throws std::runtime_error naming the path on failure.
void write(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orva::private_file
