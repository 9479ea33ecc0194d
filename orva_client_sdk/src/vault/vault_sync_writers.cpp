/*
 * Turns incoming sync changes for vaults and their pages into database rows.
 * add_vault_sync_writers registers one upsert function per entity, wrapped in
 * soft_deleting_writer. Each upsert builds a whole row from the change's JSON payload, with
 * fallbacks for text that is not given, then passes it with change.db and change.now to a replace
 * function.
 */
#include "orva_client_sdk/vault/vault_sync_writers.h"

#include "store/sync_entity_rows.h"
#include "sync/soft_deleting_writer.h"
#include "vault/page_record.h"
#include "vault/vault_layout.h"

namespace orva {
namespace {

// The remote version is not stored: a vault keeps none.
void upsert_vault(const SyncEntityChange& change) {
    const Json& payload = change.payload;
    sync_entity_rows::VaultRow row;
    row.id = change.entity_id;
    row.vault_type = sync_payload::text_or(payload, {"vault_type"}, "global");
    row.project_id = sync_payload::nullable_text(payload, "project_id");
    row.name = sync_payload::text_or(payload, {"name"}, std::string(vault_layout::default_title));
    row.root_path = sync_payload::text_or(payload, {"root_path"}, "");
    // The payload that _register_vault_fs queues has no created_device_id or created_module_id, so
    // such a vault gets change.device_id and "sync" here.
    row.created_device_id = sync_payload::text_or(payload, {"created_device_id"}, change.device_id);
    row.created_module_id = sync_payload::text_or(payload, {"created_module_id"}, "sync");
    sync_entity_rows::replace_vault(change.db, row, change.now);
}

void upsert_vault_page(const SyncEntityChange& change) {
    const Json& payload = change.payload;
    sync_entity_rows::VaultPageRow row;
    row.id = change.entity_id;
    row.vault_id = sync_payload::nullable_text(payload, "vault_id");
    // Without an address the rel_path serves, then the entity id: a payload with only rel_path
    // "a/b.md" gives "a/b.md" for both fields.
    row.address = sync_payload::text_or(payload, {"address", "rel_path"}, change.entity_id);
    row.page_type = sync_payload::text_or(payload, {"page_type"}, "concept");
    row.title = sync_payload::text_or(payload, {"title"}, change.entity_id);
    row.rel_path = sync_payload::text_or(payload, {"rel_path"}, change.entity_id);
    row.content = sync_payload::text_or(payload, {"content"}, "");
    row.summary = sync_payload::nullable_text(payload, "summary");
    // Counted from row.content, so it must follow that assignment; a count in the payload is not
    // read.
    row.word_count = page_record::word_count(row.content);
    row.created_device_id = sync_payload::text_or(payload, {"created_device_id"}, change.device_id);
    row.created_module_id = sync_payload::text_or(payload, {"created_module_id"}, "sync");
    row.updated_device_id = sync_payload::text_or(payload, {"updated_device_id"}, change.device_id);
    row.updated_module_id = sync_payload::text_or(payload, {"updated_module_id"}, "sync");
    row.version = change.version;
    sync_entity_rows::replace_vault_page(change.db, row, change.now);
}

}  // namespace

void add_vault_sync_writers(SyncEntityWriters& writers) {
    // The singular and the plural name lead to the same writer.
    writers.add({"vault", "vaults"}, soft_deleting_writer(SyncEntity::vault, upsert_vault));
    writers.add({"vault_page", "vault_pages"},
                soft_deleting_writer(SyncEntity::vault_page, upsert_vault_page));
}

}  // namespace orva
