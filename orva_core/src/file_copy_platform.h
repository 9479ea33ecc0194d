#pragma once

#include <filesystem>

namespace orva {

// Copies the content and permission bits of the file `from` to `to`, replacing a file that is
// there. Throws std::filesystem::filesystem_error naming both files on failure.
void copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace orva
