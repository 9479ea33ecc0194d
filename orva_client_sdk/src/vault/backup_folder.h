#pragma once

// The two steps that every backup of VaultCleanupManager begins with: its folder and its
// manifest.

#include <filesystem>
#include <optional>
#include <string>

namespace orva {

class VaultCleanupManager;

// A new folder in the manager's backup_dir named "<scope>_<slug of entity id>_<YYYYMMDD_HHMMSS>"
// (no slug without an entity id). A name that is taken, by a backup of the same scope and
// entity within the same second, gets "_2", "_3", ... appended, so no earlier backup is ever
// touched.
std::filesystem::path _create_backup_dir(const VaultCleanupManager& manager,
                                         const std::string& scope,
                                         const std::optional<std::string>& entity_id);

// Writes manifest.json into `backup_folder`: backup_id, scope, entity_id (or null),
// created_at and the manager's device and module ids, in that order.
void _write_manifest(const VaultCleanupManager& manager, const std::filesystem::path& backup_folder,
                     const std::string& scope, const std::optional<std::string>& entity_id);

}  // namespace orva
