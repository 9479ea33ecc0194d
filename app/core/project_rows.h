#pragma once

// The rows of the project list and the paths they stand for.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillbox {

// Put before the name of a directory in its row.
inline constexpr std::string_view DIR_MARKER = "[dir] ";

// The row of a listed entry: DIR_MARKER and the name for a directory, the bare name
// otherwise (UTF-8).
std::string row_text(const std::filesystem::path& entry, bool is_directory);

// The path a row names: its text without a leading DIR_MARKER, joined to `project_root`.
// Only a leading marker is removed; the rest of the row is the name.
std::filesystem::path child_path_for_row(const std::filesystem::path& project_root,
                                         std::string_view row);

}  // namespace quillbox
