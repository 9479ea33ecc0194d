// VaultManager: the vault row, the identities it carries and the sync events it queues.

#include <exception>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "settings/local_bridge_token_file.h"
#include "store/project_uid.h"
#include "store/vault_rows.h"
#include "vault/vault_identity.h"

namespace orva {

std::string VaultManager::_project_uuid(std::string_view project_folder) {
    // The folder as the file system spells it, as register_project names it.
    return _uid_for_path(paths::system_spelling(project_folder));
}

std::pair<std::string, std::string> VaultManager::_device_module_ids() const {
    return vault_identity::_device_module_ids(config_dir_, *store_);
}

void VaultManager::_enqueue_vault_sync_event(const std::string& entity_type,
                                             const std::string& entity_id, const Json& payload,
                                             std::int64_t version) {
    try {
        SyncEventInput event;
        event.user_id = local_user;
        event.event_id = uuid::v4();
        event.event_type = "upsert";
        event.entity_type = entity_type;
        event.entity_id = entity_id;
        event.payload = payload;
        event.entity_version = version == 0 ? 1 : version;
        event.source_device_id = store_->get_or_create_device_id();
        store_->enqueue_sync_event(event);
    } catch (const std::exception&) {
        // The row is written; the next registration or page record queues another event.
    }
}

std::string VaultManager::_register_vault_fs(const std::string& vault_type,
                                             const std::string& given_name,
                                             const std::string& given_root_path,
                                             const std::optional<std::string>& project_id) {
    // The root and the title come from a file system path, whose bytes need not be UTF-8:
    // they are stored as paths are (each invalid sequence as U+FFFD), and page records look
    // the vault up by the same form.
    const std::string name = text_file::decode_lossy(given_name);
    const std::string root_path = text_file::decode_lossy(given_root_path);
    const std::string vault_id = uuid::v5_url("vault:" + vault_type + ":" + root_path);
    const auto [device_id, module_id] = _device_module_ids();
    const std::string now = store_->clock().utc_now();
    {
        SQLite::Database db = store_->connect();
        SQLite::Transaction transaction(db);
        vault_rows::replace(db, vault_rows::VaultRow{.id = vault_id,
                                                     .user_id = local_user,
                                                     .vault_type = vault_type,
                                                     .project_id = project_id,
                                                     .name = name,
                                                     .root_path = root_path,
                                                     .created_device_id = device_id,
                                                     .created_module_id = module_id,
                                                     .created_at = now,
                                                     .updated_at = now,
                                                     .sync_state = local_sync_state});
        transaction.commit();
    }
    Json payload = Json::object();
    payload["id"] = vault_id;
    payload["vault_type"] = vault_type;
    payload["project_id"] = project_id ? Json(*project_id) : Json(nullptr);
    payload["name"] = name;
    payload["root_path"] = root_path;
    payload["updated_at"] = now;
    _enqueue_vault_sync_event("vault", vault_id, payload, 1);
    return vault_id;
}

}  // namespace orva
