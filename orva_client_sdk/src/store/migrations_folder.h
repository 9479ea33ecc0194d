#pragma once

// Where the migration files that were installed with the program lie.

#include <filesystem>

namespace orva {

// The folder "migrations" beside the running executable: the build copies it into the
// programs' folder (build/bin) and the install rules put it beside the installed programs.
// Found from the executable's own path, never from the working directory. Returns an empty
// path when the executable's path cannot be read; the caller then sees no migration files.
std::filesystem::path installed_migrations_dir();

}  // namespace orva
