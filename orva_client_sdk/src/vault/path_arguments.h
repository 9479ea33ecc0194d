#pragma once

// The paths that callers hand to the vault operations, checked before anything is touched:
// an empty path would otherwise name the working directory.

#include <filesystem>
#include <string_view>

namespace orva::path_arguments {

// Throws std::invalid_argument "<what> is empty" for an empty path.
void require_given(const std::filesystem::path& path, std::string_view what);

}  // namespace orva::path_arguments
