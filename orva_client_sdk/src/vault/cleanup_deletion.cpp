// VaultCleanupManager: deleting a project's vault and resetting this device. Nothing is
// removed before its backup is complete.

#include <vector>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/path_forms.h"
#include "vault/backup_name.h"
#include "vault/best_effort_removal.h"
#include "vault/contained_path.h"
#include "vault/tree_copy.h"

namespace fs = std::filesystem;

namespace orva {

Json VaultCleanupManager::delete_local_project(const std::string& project_folder) {
    return delete_project(project_folder, "project_local_delete", "local_only");
}

Json VaultCleanupManager::delete_all_devices_project(const std::string& project_folder) {
    return delete_project(project_folder, "project_all_devices_delete", "all_devices");
}

Json VaultCleanupManager::delete_project(const std::string& project_folder,
                                         const std::string& scope,
                                         const std::string& delete_scope) {
    const fs::path project = paths::from_utf8(project_folder);
    const fs::path vault = project / ".orva" / "vault";
    // Resolved first: a vault that a link puts outside the project is refused before any
    // backup is made or anything removed.
    const bool has_vault = contained::exists_here(vault);
    const fs::path resolved_vault =
        has_vault ? contained::resolve_inside(project, fs::path(".orva") / "vault") : fs::path();

    const fs::path folder = _create_backup_dir(scope, project_folder);
    _write_manifest(folder, scope, project_folder);
    if (has_vault) {
        copy_tree(resolved_vault, folder / backup_name::project_vault_copy, ExistingFiles::replace);
        fs::remove_all(resolved_vault);
        if (contained::exists_here(vault)) {
            fs::remove(vault);  // the link that named the vault
        }
    }
    const std::string backup_path = paths::utf8(folder);
    if (sync_engine_) {
        CreateSyncEventInput event;
        event.entity_type = "project";
        event.entity_id = project_folder;
        event.operation = "delete";
        event.payload = Json::object();
        event.payload["delete_scope"] = delete_scope;
        event.payload["project_root_path"] = project_folder;
        if (delete_scope == "all_devices") {
            event.payload["backup_path"] = backup_path;
        }
        event.version = 1;
        sync_engine_->create_sync_event(event);
    }
    return Json{{"status", "ok"}, {"backup_path", backup_path}};
}

Json VaultCleanupManager::factory_reset_local() {
    const std::string backup_path = backup_global_vault();
    std::vector<fs::path> not_removed;
    // The store's connections are all closed between operations. The database is one file,
    // removed alone: a folder in its place is left as it is and listed.
    std::error_code error;
    const fs::path db_path = store_->db_path();
    if (contained::exists_here(db_path) && !fs::remove(db_path, error)) {
        not_removed.push_back(db_path);
    }
    remove_best_effort(global_vault(), not_removed);
    Json listed = Json::array();
    for (const fs::path& path : not_removed) {
        listed.push_back(paths::utf8(path));
    }
    return Json{{"status", "ok"}, {"backup_path", backup_path}, {"not_removed", listed}};
}

}  // namespace orva
