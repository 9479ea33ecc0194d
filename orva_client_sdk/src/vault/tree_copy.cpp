#include "vault/tree_copy.h"

#include "orva_core/file_copy.h"
#include "orva_core/path_forms.h"
#include "vault/contained_path.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

bool is_link(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Makes room for a new entry at `target`: an existing link goes (the link, not what it
// names); anything else stays for the copy to replace or to fail on.
void remove_link(const fs::path& target) {
    if (is_link(target)) {
        fs::remove(target);
    }
}

// True when the link at `source`, copied to `target`, would name a place inside `root`.
bool stays_inside(const fs::path& source, const fs::path& target, const fs::path& root) {
    const fs::path named = fs::read_symlink(source);
    const fs::path place = named.is_absolute() ? named : target.parent_path() / named;
    return paths::is_within(paths::canonical_absolute(place), root);
}

void copy_entry(const fs::directory_entry& entry, const fs::path& target,
                const TreeCopyOptions& options) {
    const fs::file_status status = entry.symlink_status();
    if (fs::is_directory(status)) {
        if (!contained::exists_here(target)) {
            fs::create_directories(target);
        }
        return;
    }
    if (!fs::is_symlink(status) && !fs::is_regular_file(status)) {
        return;  // sockets, pipes and devices are no part of a vault
    }
    if (contained::exists_here(target) && options.existing == ExistingFiles::keep) {
        return;
    }
    remove_link(target);
    if (fs::is_symlink(status)) {
        fs::copy_symlink(entry.path(), target);
    } else if (options.whole_files) {
        replace_with_copy(entry.path(), target);
    } else {
        copy_file_keeping_times(entry.path(), target);
    }
}

}  // namespace

void copy_tree(const fs::path& source, const fs::path& destination,
               const TreeCopyOptions& options) {
    fs::create_directories(destination);
    const fs::path root = contained::require_within(destination, destination);
    for (fs::recursive_directory_iterator it(source), end; it != end; ++it) {
        const fs::path rel = it->path().lexically_relative(source);
        const fs::path target = root / rel;
        // The folder that receives the entry must be the destination's own, not a place that
        // a link in the destination tree leads to.
        contained::require_within(target.parent_path(), root);
        if (is_link(target) && it->is_directory() && !it->is_symlink()) {
            remove_link(target);  // a link where the source has a folder: the folder wins
        }
        if (options.links_leading_out && it->is_symlink() &&
            !stays_inside(it->path(), target, root)) {
            options.links_leading_out->push_back(rel);
            continue;
        }
        copy_entry(*it, target, options);
    }
}

}  // namespace orva
