#pragma once

// The migration state file: a small JSON object in the data directory in which the one-time
// steps of the store (the legacy import) record that they have run.

#include <filesystem>

#include "orva_core/json_text.h"

namespace orva {

// The state object of `config_dir`. An empty object when the file is missing, cannot be
// read, does not parse, or holds something other than an object. Never throws for the file's
// content; throws std::runtime_error only when the data folder cannot be created.
Json read_migration_state(const std::filesystem::path& config_dir);

// Overwrites the state file with `state` in the JSON file form (indent of 2, keys in the
// object's order, non-ASCII unescaped, no final line break). Creates the data folder when
// missing. Throws std::runtime_error naming the file when it cannot be written.
void write_migration_state(const std::filesystem::path& config_dir, const Json& state);

}  // namespace orva
