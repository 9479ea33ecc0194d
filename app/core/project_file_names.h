#pragma once

// The names that "Go to file" chooses among: the project's files as the project search finds
// them (in a git work tree the tracked files and the untracked ones git does not ignore; else
// every regular file below the folder, its .git folder and links left out), as paths relative
// to the project.

#include <filesystem>
#include <string>
#include <vector>

namespace quillbox {

// UTF-8 text with "/" between folders, sorted by their bytes; files that are tracked but gone
// from the disk are left out. Empty when `project` is not a folder. Never throws.
std::vector<std::string> project_file_names(const std::filesystem::path& project);

}  // namespace quillbox
