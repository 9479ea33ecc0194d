/*
 * Deletes a tree from the leaves up, carrying on after a failure and collecting the paths that
 * stay behind.
 */
#include "vault/best_effort_removal.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// True when `path` is gone afterwards.
bool remove_tree(const fs::path& path, std::vector<fs::path>& not_removed) {
    std::error_code error;
    // The status is the entry's own, so a link to a folder is not taken for a directory below and
    // its target is not walked.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) {
        return !error;
    }
    bool children_gone = true;
    if (fs::is_directory(status)) {
        std::vector<fs::path> children;
        for (fs::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            children.push_back(it->path());
        }
        for (const fs::path& child : children) {
            // The recursive call stands before the &&, so a failed sibling does not short-circuit
            // it.
            children_gone = remove_tree(child, not_removed) && children_gone;
        }
    }
    if (fs::remove(path, error) && !error) {
        return true;
    }
    if (children_gone) {
        not_removed.push_back(path);
    }
    return false;
}

}  // namespace

void remove_best_effort(const fs::path& path, std::vector<fs::path>& not_removed) {
    remove_tree(path, not_removed);
}

}  // namespace orva
