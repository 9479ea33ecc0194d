// VaultCleanupManager: putting a global-vault backup back.

#include <stdexcept>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "store/database_copy.h"
#include "vault/backup_name.h"
#include "vault/contained_path.h"
#include "vault/tree_copy.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

Json error_result(const std::string& message) {
    return Json{{"status", "error"}, {"message", message}};
}

// The scope as the message names it: its text, nothing for an absent one.
std::string scope_text(const Json& manifest) {
    const Json& scope = json_value::member(manifest, "scope");
    return scope.is_null() ? std::string() : json_value::text_form(scope);
}

}  // namespace

Json VaultCleanupManager::restore_from_backup(const fs::path& backup_folder) {
    const fs::path folder = paths::canonical_absolute(backup_folder);
    const fs::path manifest_file = folder / backup_name::manifest_file;
    std::error_code error;
    if (!fs::exists(manifest_file, error)) {
        return error_result(std::string(backup_name::manifest_file) + " not found");
    }
    const Json manifest = json_text::read_file(manifest_file);
    if (!manifest.is_object()) {
        throw std::runtime_error("the backup manifest " + paths::utf8(manifest_file) +
                                 " is not a JSON object");
    }
    if (manifest.value("scope", Json()) != "global_vault") {
        return error_result("unsupported scope: " + scope_text(manifest));
    }
    const fs::path vault_copy = folder / backup_name::global_vault_copy;
    if (fs::is_directory(fs::symlink_status(vault_copy, error))) {
        fs::create_directories(global_vault().parent_path());
        // The live vault must be the one under appdata, not a place a link leads to.
        contained::require_within(global_vault(), appdata_);
        copy_tree(vault_copy, global_vault(), ExistingFiles::replace);
    }
    const fs::path db_copy = folder / backup_name::database_copy;
    if (fs::is_regular_file(fs::symlink_status(db_copy, error))) {
        fs::create_directories(store_->db_path().parent_path());
        copy_database(db_copy, store_->db_path());
    }
    return Json{{"status", "ok"}};
}

}  // namespace orva
