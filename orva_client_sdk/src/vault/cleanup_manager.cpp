// VaultCleanupManager: construction, backup folders and their manifests, the global backup
// and the cleared hot page.

#include "orva_client_sdk/vault/cleanup_manager.h"

#include <stdexcept>
#include <utility>

#include "orva_client_sdk/settings/config_dir.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/store_sync_writers.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_client_sdk/vault/vault_sync_writers.h"
#include "orva_core/file_copy.h"
#include "orva_core/identity.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/timestamp.h"
#include "orva_core/uuid.h"
#include "store/database_copy.h"
#include "vault/backup_folder.h"
#include "vault/backup_name.h"
#include "vault/contained_path.h"
#include "vault/path_arguments.h"
#include "vault/tree_copy.h"
#include "vault/vault_layout.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// device_id_ and module_id_ are initialised by calls on store_, so a null store has to throw
// before they run.
std::shared_ptr<SharedStore> required(std::shared_ptr<SharedStore> store) {
    if (!store) {
        throw std::invalid_argument("VaultCleanupManager needs a shared store");
    }
    return store;
}

// With an empty path, "backup" and "vault/global" would be relative to the working directory of
// the process.
fs::path required_folder(fs::path suite_folder) {
    if (suite_folder.empty()) {
        throw std::invalid_argument("VaultCleanupManager needs the suite's folder");
    }
    return suite_folder;
}

}  // namespace

// Construction already has effects: it may create the device id, and it prepares the backup
// folder. Members are initialised in the order they are declared, so store_ must stay ahead of
// device_id_ and module_id_, and appdata_ ahead of backup_dir_. sync_engine_ may be null;
// delete_project then records no event.
VaultCleanupManager::VaultCleanupManager(CleanupManagerOptions options)
    : store_(required(std::move(options.store))),
      sync_engine_(std::move(options.sync_engine)),
      user_id_(std::move(options.user_id)),
      device_id_(store_->get_or_create_device_id()),
      module_id_(store_->current_module_id()),
      appdata_(required_folder(std::move(options.suite_folder))),
      backup_dir_(create_folder(appdata_ / "backup")) {}

fs::path VaultCleanupManager::global_vault() const {
    return appdata_ / "vault" / "global";
}

fs::path VaultCleanupManager::_create_backup_dir(const std::string& scope,
                                                 const std::optional<std::string>& entity_id) {
    return orva::_create_backup_dir(backup_dir_, scope, entity_id, store_->clock());
}

void VaultCleanupManager::_write_manifest(const fs::path& backup_folder, const std::string& scope,
                                          const std::optional<std::string>& entity_id) const {
    orva::_write_manifest(backup_folder, scope, entity_id, device_id_, module_id_, store_->clock());
}

// No exception is caught here, so one thrown by a copy step also leaves factory_reset_local before
// it removes anything.
std::string VaultCleanupManager::backup_global_vault() {
    const std::string scope = "global_vault";
    const fs::path folder = _create_backup_dir(scope, std::nullopt);
    // The manifest goes in before the copies, so its presence alone does not show that the backup
    // was completed.
    _write_manifest(folder, scope, std::nullopt);
    std::error_code error;
    // A part that does not exist is left out of the backup, and restore_from_backup later leaves
    // the live counterpart of a missing part alone.
    if (fs::exists(global_vault(), error)) {
        copy_tree(global_vault(), folder / backup_name::global_vault_copy, ExistingFiles::replace);
    }
    if (fs::exists(store_->db_path(), error)) {
        const fs::path copy = folder / backup_name::database_copy;
        copy_database(store_->db_path(), copy);
        // The copy's times are the database's, as with a plain copy of the file.
        copy_file_times(store_->db_path(), copy);
    }
    return paths::utf8(folder);
}

// Replaces the hot page's text with a placeholder rather than deleting the page. The result is
// true whenever the call returns; failures surface as exceptions.
bool VaultCleanupManager::cleanup_hot_cache(const fs::path& vault_root) const {
    path_arguments::require_given(vault_root, "cleanup_hot_cache: the vault root");
    fs::create_directories(contained::resolve_inside(vault_root, "wiki"));
    const fs::path hot =
        contained::resolve_inside(vault_root, paths::from_utf8(vault_layout::hot_page));
    text_file::write_text(
        hot, vault_layout::hot_page_text("# Hot Cache\n\n*Cache cleared*", store_->clock()));
    return true;
}

VaultCleanupManager get_cleanup_manager(const CleanupManagerArguments& arguments) {
    const Paths paths = resolve_paths(arguments.config_dir);
    std::shared_ptr<SharedStore> store = get_shared_store(paths);
    std::shared_ptr<SyncEngine> engine;
    // Without both auth and a server URL the engine stays null, and the manager still does its
    // local work.
    if (arguments.auth && !arguments.server_url.empty()) {
        SyncEngineConfig config;
        // The engine and the manager share this one store and take the device id from it, so sync
        // events and backup manifests name the same device.
        config.store = store;
        config.auth = arguments.auth;
        config.server_url = arguments.server_url;
        config.user_id = local_user;
        config.device_id = store->get_or_create_device_id();
        // The deletions it records name projects only, yet a delete of a vault or page would
        // leave its tombstone through these.
        add_store_sync_writers(config.writers);
        add_vault_sync_writers(config.writers);
        // config is moved from here, so the writers have to be added before this line.
        engine = std::make_shared<SyncEngine>(std::move(config));
    }
    return VaultCleanupManager(
        CleanupManagerOptions{store, engine, local_user, paths.suite_folder});
}

}  // namespace orva
