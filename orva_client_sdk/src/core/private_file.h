#pragma once

// Files that hold secrets (tokens): readable and writable by their owner alone.

#include <filesystem>
#include <string_view>

namespace orva::private_file {

// Replaces the file with exactly `bytes`. On POSIX systems the file is created with mode
// 0600 and an existing file is narrowed to 0600 before anything is written into it; on
// Windows the user's profile folder already keeps other users out. Throws
// std::runtime_error naming the path on failure.
void write(const std::filesystem::path& path, std::string_view bytes);

}  // namespace orva::private_file
