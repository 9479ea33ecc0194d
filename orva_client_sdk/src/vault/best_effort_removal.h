#pragma once

#include <filesystem>
#include <vector>

namespace orva {

// Removes `path` and everything below it, going on past every failure. Links are removed
// themselves, never followed. Each file, link or folder that could not be removed (a folder
// only when nothing below it failed) is appended to `not_removed`. Never throws.
void remove_best_effort(const std::filesystem::path& path,
                        std::vector<std::filesystem::path>& not_removed);

}  // namespace orva
