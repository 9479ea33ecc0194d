#include "vault/backup_folder.h"

#include "orva_client_sdk/settings/config_dir.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/uuid.h"
#include "vault/backup_name.h"

namespace fs = std::filesystem;

namespace orva {

namespace {

// True when this call created `folder`; false when something of that name is there already.
bool claim_folder(const fs::path& folder) {
    return fs::create_directory(folder);
}

}  // namespace

fs::path _create_backup_dir(const fs::path& backup_dir, const std::string& scope,
                            const std::optional<std::string>& entity_id, const Clock& clock) {
    create_folder(backup_dir);
    const std::string name = backup_name::folder_name(scope, entity_id, clock.compact_utc_now());
    fs::path folder = backup_dir / paths::from_utf8(name);
    // A second backup within the same second must not mix its files into the first one.
    for (int suffix = 2; !claim_folder(folder); ++suffix) {
        folder = backup_dir / paths::from_utf8(name + "_" + std::to_string(suffix));
    }
    return folder;
}

void _write_manifest(const fs::path& backup_folder, const std::string& scope,
                     const std::optional<std::string>& entity_id, const std::string& device_id,
                     const std::string& module_id, const Clock& clock) {
    Json manifest = Json::object();
    manifest["backup_id"] = uuid::v4();
    manifest["scope"] = scope;
    manifest["entity_id"] = entity_id ? Json(*entity_id) : Json(nullptr);
    manifest["created_at"] = clock.utc_now();
    manifest["created_device_id"] = device_id;
    manifest["created_module_id"] = module_id;
    json_text::write_file(backup_folder / backup_name::manifest_file, manifest);
}

}  // namespace orva
