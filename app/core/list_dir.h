#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace quillbox {

// The entries of the folder `root` (files, folders, links and anything else, hidden ones
// included; subfolders are not entered). Directories, and links to directories, come first;
// within each group entries are ordered by their lower-cased names, compared code point by
// code point, and entries with equal keys keep the order in which the system listed them.
// The first `max_items` of that order are returned, so the cap never cuts a directory in
// favour of a file. Empty when `root` is not an existing directory; throws
// std::filesystem::filesystem_error when the folder cannot be read.
std::vector<std::filesystem::path> _list_dir(const std::filesystem::path& root,
                                             std::size_t max_items = 200);

// True when `entry` is a directory or a link to one; false for anything that cannot be
// examined.
bool is_directory_entry(const std::filesystem::path& entry);

}  // namespace quillbox
