/*
 * Resolves paths to their canonical absolute form and throws when the result falls outside a given
 * root. Both checks resolve the root as well, so a root that is itself reached through a link
 * still matches its own children. Callers should go on with the returned path, because the one
 * they passed in may still hold links.
 */
#include "vault/contained_path.h"

#include <stdexcept>
#include <string>

#include "orva_core/path_forms.h"

namespace orva::contained {

namespace {

[[noreturn]] void fail_outside(const std::filesystem::path& path,
                               const std::filesystem::path& root) {
    throw std::runtime_error("the path " + paths::utf8(path) + " lies outside " +
                             paths::utf8(root) + " (or leads out of it through a link)");
}

}  // namespace

std::filesystem::path resolve_inside(const std::filesystem::path& root,
                                     const std::filesystem::path& rel) {
    // On Windows "C:x" has only a root name and "\x" only a root directory; joining either could
    // drop `root`, hence both tests.
    if (rel.has_root_name() || rel.has_root_directory()) {
        fail_outside(rel, root);
    }
    const std::filesystem::path resolved_root = paths::canonical_absolute(root);
    const std::filesystem::path resolved = paths::canonical_absolute(root / rel);
    // A `rel` such as "." or "a/.." resolves to the root itself, which the equality test refuses.
    if (!paths::is_within(resolved, resolved_root) || resolved == resolved_root) {
        fail_outside(root / rel, root);
    }
    return resolved;
}

std::filesystem::path require_within(const std::filesystem::path& path,
                                     const std::filesystem::path& root) {
    const std::filesystem::path resolved = paths::canonical_absolute(path);
    if (!paths::is_within(resolved, paths::canonical_absolute(root))) {
        fail_outside(path, root);
    }
    return resolved;
}

bool exists_here(const std::filesystem::path& path) {
    std::error_code error;
    // A query that fails yields a status for which exists is false.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace orva::contained
