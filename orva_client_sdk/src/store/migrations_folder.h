#pragma once

// Where the migration files that were installed with the program lie.

#include <filesystem>

namespace orva {

// The data folder "migrations" of the running program (installed_data_dir): the build copies
// the files there in the build tree and the install rules put them there in an installed
// tree. Found from the executable's own path, never from the working directory. Returns an
// empty path when the executable's path cannot be read; the caller then sees no migration
// files.
std::filesystem::path installed_migrations_dir();

}  // namespace orva
