#pragma once

#include <filesystem>

namespace orva {

// The running program's own file, or an empty path when the system will not say. Never
// throws.
std::filesystem::path executable_path();

}  // namespace orva
