#include "path_settled.h"

#include <system_error>

namespace fs = std::filesystem;

namespace orva::paths {

fs::path settled(const fs::path& resolved) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(resolved, error);
    return error ? resolved.lexically_normal() : canonical;
}

// A POSIX file system spells a path as it is given: letter case is part of the name.
std::optional<fs::path> spelled_by_system(const fs::path&) {
    return std::nullopt;
}

}  // namespace orva::paths
