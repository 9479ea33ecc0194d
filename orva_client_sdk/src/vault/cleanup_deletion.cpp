// VaultCleanupManager: deleting a project's vault and resetting this device. Nothing is
// removed before its backup is complete.

#include <vector>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/file_copy.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
#include "vault/backup_name.h"
#include "vault/best_effort_removal.h"
#include "vault/contained_path.h"
#include "vault/path_arguments.h"
#include "vault/tree_copy.h"

namespace fs = std::filesystem;

namespace orva {

Json VaultCleanupManager::delete_local_project(const std::string& project_folder) {
    return delete_project(project_folder, "project_local_delete", "local_only");
}

Json VaultCleanupManager::delete_all_devices_project(const std::string& project_folder) {
    return delete_project(project_folder, "project_all_devices_delete", "all_devices");
}

namespace {

// Where a project's vault stands, found before anything is backed up or removed.
struct VaultPlace {
    enum class Kind { none, folder, link, other } kind = Kind::none;
    fs::path path;  // the vault's entry at its real place inside the project
};

VaultPlace find_vault(const fs::path& project) {
    const fs::path vault = project / ".orva" / "vault";
    if (!contained::exists_here(vault)) {
        return {};
    }
    // .orva must be the project's own: a link that leads out of the project is refused.
    const fs::path place = contained::resolve_inside(project, ".orva") / "vault";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(place, error);
    if (fs::is_symlink(status)) {
        return {VaultPlace::Kind::link, place};
    }
    return {fs::is_directory(status) ? VaultPlace::Kind::folder : VaultPlace::Kind::other, place};
}

// Backs the vault up into `copy`, then removes it. A vault that is a link is backed up and
// removed as the link: what it leads to is never entered, let alone removed.
void back_up_and_remove(const VaultPlace& vault, const fs::path& copy) {
    switch (vault.kind) {
        case VaultPlace::Kind::none:
            return;
        case VaultPlace::Kind::link:
            fs::copy_symlink(vault.path, copy);
            fs::remove(vault.path);
            return;
        case VaultPlace::Kind::folder:
            copy_tree(vault.path, copy, ExistingFiles::replace);
            fs::remove_all(vault.path);
            return;
        case VaultPlace::Kind::other:
            copy_file_keeping_times(vault.path, copy);
            fs::remove(vault.path);
            return;
    }
}

}  // namespace

Json VaultCleanupManager::delete_project(const std::string& project_folder,
                                         const std::string& scope,
                                         const std::string& delete_scope) {
    // Every argument is checked, and the vault found, before anything is written or removed.
    const std::string operation =
        delete_scope == "all_devices" ? "delete_all_devices_project" : "delete_local_project";
    path_arguments::require_given(project_folder, operation + ": the project folder");
    unicode::require_utf8(project_folder, operation + ": the project folder");
    const fs::path project = paths::from_utf8(project_folder);
    // The event names the folder itself, however it was typed (".", a trailing "/").
    const std::string resolved_project = paths::utf8(paths::canonical_absolute(project));
    unicode::require_utf8(resolved_project, operation + ": the project folder's resolved path");
    const VaultPlace vault = find_vault(project);

    const fs::path folder = _create_backup_dir(scope, project_folder);
    _write_manifest(folder, scope, project_folder);
    back_up_and_remove(vault, folder / backup_name::project_vault_copy);
    const std::string backup_path = paths::utf8(folder);
    if (sync_engine_) {
        CreateSyncEventInput event;
        event.entity_type = "project";
        event.entity_id = resolved_project;
        event.operation = "delete";
        event.payload = Json::object();
        event.payload["delete_scope"] = delete_scope;
        event.payload["project_root_path"] = resolved_project;
        if (delete_scope == "all_devices") {
            event.payload["backup_path"] = backup_path;
        }
        event.version = 1;
        // Each deletion is news of its own: a local one and a later all-devices one, or two
        // deletions of a vault made again in between, must all reach the other devices.
        sync_engine_->create_sync_event(event, delete_scope + ":" + store_->clock().utc_now());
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
