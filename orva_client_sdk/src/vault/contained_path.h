#pragma once

// Paths that a caller gives are resolved before anything is written or removed, so that a
// ".." or a link that leads out of a vault or a backup never carries a write outside it.

#include <filesystem>

namespace orva::contained {

// The canonical absolute form of `root` joined with `rel`, links resolved as far as the path
// exists. Throws std::runtime_error naming both when `rel` is absolute (a root or a drive of
// its own) or when the result does not lie inside the canonical `root`; the root itself does
// not count as inside.
std::filesystem::path resolve_inside(const std::filesystem::path& root,
                                     const std::filesystem::path& rel);

// The canonical absolute form of `path`; throws std::runtime_error naming both when it is not
// `root` or below it, both resolved.
std::filesystem::path require_within(const std::filesystem::path& path,
                                     const std::filesystem::path& root);

// True when anything stands at `path`: a file, a folder or a link, even one that leads
// nowhere. Links are not followed. Never throws.
bool exists_here(const std::filesystem::path& path);

}  // namespace orva::contained
