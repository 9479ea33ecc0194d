#pragma once

// A light view of a project folder: its entries as indented lines, three levels at most.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace summit_module {

inline constexpr int PROJECT_CONTENTS_MAX_ENTRIES = 500;
inline constexpr int PROJECT_CONTENTS_MAX_DEPTH = 3;

// Entries of the second and third levels listed under each directory.
inline constexpr std::size_t SECOND_LEVEL_ENTRIES = 80;
inline constexpr std::size_t THIRD_LEVEL_ENTRIES = 25;

// The folder's first `max_entries` entry names in code-point order, a directory's name ending
// in "/" and followed, when `max_depth` allows, by its first 80 entries indented by two spaces,
// each sub-directory of those by its first 25 entries indented by four. Absent limits take
// PROJECT_CONTENTS_MAX_ENTRIES and PROJECT_CONTENTS_MAX_DEPTH; a given one, zero included, is
// used as it stands (a negative count lists nothing). An empty list when the path is not a
// directory, "(нет доступа к папке)" when it cannot be listed. Never throws.
std::vector<std::string> get_project_directory_contents(
    const std::string& project_path, std::optional<int> max_entries = std::nullopt,
    std::optional<int> max_depth = std::nullopt);

}  // namespace summit_module
