#pragma once

// The folder of the running program, where the files installed with it (migrations, vault
// templates) lie beside it.

#include <filesystem>

namespace orva {

// The folder that holds the running executable, found from the executable's own path, never
// from the working directory. Empty when the system will not tell the executable's path.
std::filesystem::path program_dir();

}  // namespace orva
