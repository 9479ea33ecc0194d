#pragma once

// The folders that vault backups are made in, and the manifest that says what each holds.

#include <filesystem>
#include <optional>
#include <string>

#include "orva_core/clock.h"

namespace orva {

// A new folder in `backup_dir` (created when missing) named
// "<scope>_<slug of entity id>_<YYYYMMDD_HHMMSS>" (no slug without an entity id; the time is
// `clock`'s). A name that is taken, by a backup of the same scope and entity within the same
// second, gets "_2", "_3", ... appended, so no earlier backup is ever touched.
std::filesystem::path _create_backup_dir(const std::filesystem::path& backup_dir,
                                         const std::string& scope,
                                         const std::optional<std::string>& entity_id,
                                         const Clock& clock);

// Writes the manifest of `backup_folder`: a new backup id, the scope, the entity id (null when
// absent), the time (`clock`'s) and the ids of the device and module that made it.
void _write_manifest(const std::filesystem::path& backup_folder, const std::string& scope,
                     const std::optional<std::string>& entity_id, const std::string& device_id,
                     const std::string& module_id, const Clock& clock);

}  // namespace orva
