#pragma once

// Entries that the project tree cannot show: the toolkit's folder listing passes over names
// that are not UTF-8 (an older system's Latin-1, say), so the tree says which it left out
// rather than leaving them out silently.

#include <filesystem>
#include <string>
#include <vector>

namespace quillbox {

// The entries of `folder` whose names are not valid UTF-8, in the order the system lists them;
// empty when the folder cannot be read. Never throws.
std::vector<std::filesystem::path> unlistable_entries(const std::filesystem::path& folder);

// "NAME is not shown in the tree: its name is not UTF-8", or for several "NAME and N more in
// FOLDER are not shown…"; the names with U+FFFD for their bytes that are not UTF-8.
std::string unlistable_note(const std::filesystem::path& folder,
                            const std::vector<std::filesystem::path>& entries);

}  // namespace quillbox
