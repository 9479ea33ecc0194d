/*
 * Applies pulled sync events to the local entity tables, one statement per call, with the caller's
 * `now` as the update time. Workflow definitions, vaults and pages are replaced whole, so a column
 * that the statement does not list falls back to its default. Artifacts are only updated, and
 * deletes only set a flag, so neither of these creates a row. Nothing here compares an incoming
 * version with the stored one before writing, so a caller that wants to refuse an older change
 * must do so first.
 */
#include "store/sync_entity_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "store/optional_bind.h"

namespace orva::sync_entity_rows {

// SQLite evaluates the subquery before REPLACE removes the old row, which is how created_at
// survives. With a stored created_at of T1 and `now` of T2, the new row has created_at T1 and
// updated_at T2; without an old row both are T2.
void replace_workflow_definition(SQLite::Database& db, const WorkflowDefinitionRow& row,
                                 const std::string& now) {
    SQLite::Statement write(
        db,
        "INSERT OR REPLACE INTO workflow_definitions (id, user_id, project_id, name, description, "
        "workflow_json, version, created_device_id, created_module_id, created_at, updated_at, "
        "sync_state, deleted) VALUES (?1, 'local', ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "COALESCE((SELECT created_at FROM workflow_definitions WHERE id = ?1), ?9), ?9, "
        "'synced', 0)");
    write.bind(1, row.id);
    bind_optional(write, 2, row.project_id);
    write.bind(3, row.name);
    bind_optional(write, 4, row.description);
    write.bind(5, row.workflow_json);
    write.bind(6, static_cast<int64_t>(row.version));
    write.bind(7, row.created_device_id);
    write.bind(8, row.created_module_id);
    write.bind(9, now);
    write.exec();
}

// No version is written, and archived goes back to 0 along with deleted, so a replaced vault that
// was archived or deleted becomes live again.
void replace_vault(SQLite::Database& db, const VaultRow& row, const std::string& now) {
    SQLite::Statement write(
        db,
        "INSERT OR REPLACE INTO vaults (id, user_id, vault_type, project_id, name, root_path, "
        "created_device_id, created_module_id, created_at, updated_at, sync_state, archived, "
        "deleted) VALUES (?1, 'local', ?2, ?3, ?4, ?5, ?6, ?7, "
        "COALESCE((SELECT created_at FROM vaults WHERE id = ?1), ?8), ?8, 'synced', 0, 0)");
    write.bind(1, row.id);
    write.bind(2, row.vault_type);
    bind_optional(write, 3, row.project_id);
    write.bind(4, row.name);
    write.bind(5, row.root_path);
    write.bind(6, row.created_device_id);
    write.bind(7, row.created_module_id);
    write.bind(8, now);
    write.exec();
}

// Front matter and conversation id are written as NULL, so values that the replaced row held there
// are lost. Parameter 12 serves twice, as updated_at and as the fallback for created_at, which is
// why the numbers do not follow the column order.
void replace_vault_page(SQLite::Database& db, const VaultPageRow& row, const std::string& now) {
    SQLite::Statement write(
        db,
        "INSERT OR REPLACE INTO vault_pages (id, vault_id, address, page_type, title, rel_path, "
        "content, frontmatter_json, summary, word_count, created_device_id, created_module_id, "
        "created_conversation_id, created_at, updated_device_id, updated_module_id, updated_at, "
        "version, sync_state, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?9, ?10, "
        "?11, NULL, COALESCE((SELECT created_at FROM vault_pages WHERE id = ?1), ?12), ?13, ?14, "
        "?12, ?15, 'synced', 0)");
    write.bind(1, row.id);
    bind_optional(write, 2, row.vault_id);
    write.bind(3, row.address);
    write.bind(4, row.page_type);
    write.bind(5, row.title);
    write.bind(6, row.rel_path);
    write.bind(7, row.content);
    bind_optional(write, 8, row.summary);
    write.bind(9, static_cast<int64_t>(row.word_count));
    write.bind(10, row.created_device_id);
    write.bind(11, row.created_module_id);
    write.bind(12, now);
    write.bind(13, row.updated_device_id);
    write.bind(14, row.updated_module_id);
    write.bind(15, static_cast<int64_t>(row.version));
    write.exec();
}

// An unknown id matches no row and raises no error. The version is set as given, even when it is
// lower than the stored one, and sync_state and deleted keep their values.
void update_artifact(SQLite::Database& db, const std::string& id, const std::string& body,
                     std::int64_t version, const std::string& now) {
    SQLite::Statement write(db,
                            "UPDATE artifacts SET body = ?2, updated_at = ?3, version = ?4 "
                            "WHERE id = ?1");
    write.bind(1, id);
    write.bind(2, body);
    write.bind(3, now);
    write.bind(4, static_cast<int64_t>(version));
    write.exec();
}

// A stored version of 7 stays 7 under a delete at version 5, and a stored null becomes 5. COALESCE
// is needed because SQLite's two-argument MAX returns null when either argument is null.
void soft_delete(SQLite::Database& db, SyncEntity entity, const std::string& id,
                 std::int64_t version, const std::string& now) {
    // Vaults keep no version; the other tables keep the delete's. The table name is fixed text.
    const std::string raise =
        entity == SyncEntity::vault ? std::string() : ", version = MAX(COALESCE(version, 0), ?3)";
    SQLite::Statement write(db, std::string("UPDATE ") + table_of(entity) +
                                    " SET deleted = 1, updated_at = ?2" + raise + " WHERE id = ?1");
    write.bind(1, id);
    write.bind(2, now);
    // The vault statement has no parameter 3, and binding one that does not exist makes SQLiteCpp
    // throw.
    if (entity != SyncEntity::vault) {
        write.bind(3, static_cast<int64_t>(version));
    }
    write.exec();
}

}  // namespace orva::sync_entity_rows
