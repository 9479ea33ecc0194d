#pragma once

// VaultCleanupManager: the destructive vault operations. Each deletion makes a backup folder
// with a manifest first, and removes nothing until that backup is complete; the global
// vault and the database are backed up, deleted and restored together.
//
// The global vault that it backs up, deletes and restores is vault/global in the suite's
// folder (Paths::suite_folder: %APPDATA%/ORVA, elsewhere the XDG folder), and its backups go
// to the folder backup there; the database is the store's, wherever its configuration
// directory lies. The database is copied with SQLite's online backup in both
// directions, so that another application of the suite writing to it at that moment neither
// tears the copy nor meets a half-replaced file.
//
// Every path that a caller gives is resolved before anything is written or removed; a link
// inside a vault or a backup that leads out of it is never followed for a write or a removal.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class SharedStore;
class SyncEngine;

// The construction arguments of VaultCleanupManager.
struct CleanupManagerOptions {
    std::shared_ptr<SharedStore> store;       // required
    std::shared_ptr<SyncEngine> sync_engine;  // project deletions become sync events when set
    std::string user_id = "local";
    std::filesystem::path suite_folder;  // required: Paths::suite_folder
};

class VaultCleanupManager {
public:
    // Reads the device and module ids once and creates backup_dir with its parents; a failure
    // to create it throws std::runtime_error naming it. Throws std::invalid_argument without
    // a store or a suite's folder.
    explicit VaultCleanupManager(CleanupManagerOptions options);

    const std::shared_ptr<SharedStore>& store() const { return store_; }
    const std::shared_ptr<SyncEngine>& sync_engine() const { return sync_engine_; }
    const std::string& user_id() const { return user_id_; }
    const std::string& device_id() const { return device_id_; }
    const std::string& module_id() const { return module_id_; }
    // The suite's folder (named after APPDATA, where Windows keeps it).
    const std::filesystem::path& appdata() const { return appdata_; }
    const std::filesystem::path& backup_dir() const { return backup_dir_; }
    // appdata/vault/global.
    std::filesystem::path global_vault() const;

    // Backs up the global vault (into vault_global) and the database (into orva_shared.db)
    // and returns the backup folder's path. A copy failure throws; the partial folder stays.
    std::string backup_global_vault();

    // Writes a cleared wiki/hot.md into `vault_root` (no backup, no record); returns true.
    bool cleanup_hot_cache(const std::filesystem::path& vault_root) const;

    // Backs up `project_folder`/.orva/vault into vault_project, then removes it, then (with a
    // sync engine) records the project deletion. Returns {"status": "ok", "backup_path"}.
    // A vault that lies outside the project folder (through a link) throws before anything
    // is written; a backup failure throws before anything is removed.
    Json delete_local_project(const std::string& project_folder);
    Json delete_all_devices_project(const std::string& project_folder);

    // Backs up the global vault and the database, then deletes both, ignoring failures.
    // Returns {"status": "ok", "backup_path", "not_removed": [paths that are still there]}.
    Json factory_reset_local();

    // Puts a "global_vault" backup back: the vault merged over the live one, the database
    // replaced. {"status": "ok"}, or {"status": "error", "message"} for a folder without a
    // manifest or a backup of another scope. A manifest that does not parse, or is not an
    // object, and copy failures throw.
    Json restore_from_backup(const std::filesystem::path& backup_folder);

private:
    // A new backup folder in backup_dir, and its manifest with this manager's ids
    // (vault/backup_folder.h says how each is made).
    std::filesystem::path _create_backup_dir(const std::string& scope,
                                             const std::optional<std::string>& entity_id);
    void _write_manifest(const std::filesystem::path& backup_folder, const std::string& scope,
                         const std::optional<std::string>& entity_id) const;
    Json delete_project(const std::string& project_folder, const std::string& scope,
                        const std::string& delete_scope);

    std::shared_ptr<SharedStore> store_;
    std::shared_ptr<SyncEngine> sync_engine_;
    std::string user_id_;
    std::string device_id_;
    std::string module_id_;
    std::filesystem::path appdata_;
    std::filesystem::path backup_dir_;
};

// A new cleanup manager on this process's paths (resolve_paths(config_dir)) and their store,
// with a sync engine when `auth` is given and `server_url` is not empty.
struct CleanupManagerArguments {
    std::optional<std::filesystem::path> config_dir;
    std::shared_ptr<const ORVAAuth> auth;
    std::string server_url;
};
VaultCleanupManager get_cleanup_manager(const CleanupManagerArguments& arguments = {});

}  // namespace orva
