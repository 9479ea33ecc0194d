#pragma once

// The running program's own file, as the system names it.

#include <filesystem>

namespace orva {

// The absolute path of the running executable, links resolved, read from the system and
// never from argv[0] or the working directory. Returns an empty path when the system will
// not say.
std::filesystem::path executable_path();

}  // namespace orva
