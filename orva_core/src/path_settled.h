#pragma once

#include <filesystem>
#include <optional>

namespace orva::paths {

// The system's last word on an absolute path whose links are resolved already: what the walk
// over the links does not know (junctions, short names and the real letter case of each
// component on Windows), settled for the part of the path that exists; the rest is appended
// lexically. Never throws.
std::filesystem::path settled(const std::filesystem::path& resolved);

// The path of an existing file or folder as the file system spells it (Windows: the final
// path of an open handle); std::nullopt where the system gives no such form or the path does
// not exist. Elsewhere always std::nullopt: the path as given is the file system's spelling.
std::optional<std::filesystem::path> spelled_by_system(const std::filesystem::path& path);

}  // namespace orva::paths
