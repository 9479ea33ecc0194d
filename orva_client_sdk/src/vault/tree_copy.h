#pragma once

// Copies of whole folder trees: a vault into a backup, a backup back into a vault, a template
// tree into a new vault.

#include <filesystem>
#include <vector>

namespace orva {

enum class ExistingFiles { keep, replace };

struct TreeCopyOptions {
    ExistingFiles existing = ExistingFiles::keep;
    // Each file through write-to-temporary-then-rename (replace_with_copy), so that a failure
    // part way never leaves a torn file in the destination: for copies into a live vault.
    bool whole_files = false;
    // When given, a link whose target lies outside the destination is not copied but listed
    // here, by its path relative to the source.
    std::vector<std::filesystem::path>* links_leading_out = nullptr;
};

// Copies everything below `source` into `destination` (created when missing): folders,
// files with their modification times and permission bits, and links as links, never
// followed. A file that exists at the same place is kept or replaced as asked; a link there
// is replaced itself, never written through. Every place written is checked to lie inside
// the resolved `destination`. Throws (std::filesystem::filesystem_error or
// std::runtime_error, naming the path) at the first failure; what was copied stays.
void copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
               const TreeCopyOptions& options);

inline void copy_tree(const std::filesystem::path& source, const std::filesystem::path& destination,
                      ExistingFiles existing) {
    copy_tree(source, destination, TreeCopyOptions{existing, false, nullptr});
}

}  // namespace orva
