#pragma once

// Copies of single files that keep what a plain copy loses: the file's times.

#include <filesystem>

namespace orva {

// Copies the file `from` to `to` (replacing it), keeping its content, permission bits and
// its modification and access times. Throws std::filesystem::filesystem_error or
// std::runtime_error naming the file on failure.
void copy_file_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to);

// Gives `to` the modification and access times of `from`, to the platform's full precision.
// Throws std::runtime_error naming the file on failure.
void copy_file_times(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orva
