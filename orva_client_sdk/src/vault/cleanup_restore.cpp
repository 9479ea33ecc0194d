// VaultCleanupManager: putting a global-vault backup back. The backup is checked whole before
// anything live changes, and the live database is kept before it is replaced.

#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "store/database_check.h"
#include "store/database_copy.h"
#include "vault/backup_name.h"
#include "vault/contained_path.h"
#include "vault/path_arguments.h"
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

// What a checked "global_vault" backup holds.
struct BackupParts {
    std::optional<fs::path> vault;
    std::optional<fs::path> database;
};

// Why the backup cannot be put back, when it cannot; its parts otherwise.
std::variant<BackupParts, std::string> check_parts(const fs::path& folder) {
    BackupParts parts;
    std::error_code error;
    const fs::path vault = folder / backup_name::global_vault_copy;
    if (contained::exists_here(vault)) {
        if (!fs::is_directory(fs::symlink_status(vault, error))) {
            return std::string("the backup's ") + backup_name::global_vault_copy +
                   " is not a folder: " + paths::utf8(vault);
        }
        parts.vault = vault;
    }
    const fs::path database = folder / backup_name::database_copy;
    if (contained::exists_here(database)) {
        if (!fs::is_regular_file(fs::symlink_status(database, error))) {
            return std::string("the backup's ") + backup_name::database_copy +
                   " is not a file: " + paths::utf8(database);
        }
        if (const auto problem = database_problem(database)) {
            return "the backup's database " + paths::utf8(database) +
                   " cannot replace the live one: " + *problem;
        }
        parts.database = database;
    }
    return parts;
}

// A new folder "pre_restore_<YYYYMMDD_HHMMSS>" in `backup`, with "_2", "_3", ... when taken.
fs::path claim_pre_restore_folder(const fs::path& backup, const Clock& clock) {
    const std::string name = "pre_restore_" + clock.compact_utc_now();
    fs::path folder = backup / name;
    for (int suffix = 2; !fs::create_directory(folder); ++suffix) {
        folder = backup / (name + "_" + std::to_string(suffix));
    }
    return folder;
}

}  // namespace

Json VaultCleanupManager::restore_from_backup(const fs::path& backup_folder) {
    path_arguments::require_given(backup_folder, "restore_from_backup: the backup folder");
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
    auto checked = check_parts(folder);
    if (const std::string* problem = std::get_if<std::string>(&checked)) {
        return error_result(*problem);
    }
    const BackupParts& parts = std::get<BackupParts>(checked);

    Json result = Json{{"status", "ok"}};
    if (parts.vault) {
        fs::create_directories(global_vault().parent_path());
        // The live vault must be the one under appdata, not a place a link leads to.
        contained::require_within(global_vault(), appdata_);
        std::vector<fs::path> links_out;
        copy_tree(*parts.vault, global_vault(),
                  TreeCopyOptions{ExistingFiles::replace, true, &links_out});
        if (!links_out.empty()) {
            Json skipped = Json::array();
            for (const fs::path& rel : links_out) {
                skipped.push_back(paths::utf8(rel));
            }
            result["skipped_links"] = skipped;
        }
    }
    if (parts.database) {
        const fs::path live = store_->db_path();
        if (contained::exists_here(live)) {
            // The live rows are kept, inside the backup that replaces them, as a backup of
            // their own that a restore brings back.
            const fs::path kept = claim_pre_restore_folder(folder, store_->clock());
            _write_manifest(kept, "global_vault", std::nullopt);
            copy_database(live, kept / backup_name::database_copy);
            result["pre_restore_path"] = paths::utf8(kept);
        }
        fs::create_directories(live.parent_path());
        copy_database(*parts.database, live);
    }
    return result;
}

}  // namespace orva
