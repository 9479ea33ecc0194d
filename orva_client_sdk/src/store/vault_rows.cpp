/*
 * Writes vault records and finds a vault by its root path; replace keeps nothing of the old row,
 * so the caller supplies created_at and the other creation fields itself.
 */
#include "store/vault_rows.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>

#include "store/optional_bind.h"

namespace orva::vault_rows {

void replace(SQLite::Database& db, const VaultRow& row) {
    SQLite::Statement insert(
        db,
        "INSERT OR REPLACE INTO vaults (id, user_id, vault_type, project_id, name, root_path, "
        "created_device_id, created_module_id, created_at, updated_at, sync_state, archived, "
        "deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0, 0)");
    // The empty string only holds position 4, so that name stays at 5 and the rest line up;
    // bind_optional then binds that parameter again from project_id and must come after.
    SQLite::bind(insert, row.id, row.user_id, row.vault_type, std::string(), row.name,
                 row.root_path, row.created_device_id, row.created_module_id, row.created_at,
                 row.updated_at, row.sync_state);
    bind_optional(insert, 4, row.project_id);
    insert.exec();
}

std::optional<std::string> id_by_root(SQLite::Database& db, const std::string& root_path) {
    SQLite::Statement query(db, "SELECT id FROM vaults WHERE root_path = ?1 LIMIT 1");
    query.bind(1, root_path);
    if (!query.executeStep()) {
        return std::nullopt;
    }
    const SQLite::Column id = query.getColumn(0);
    // A row with a null id gives an empty string, so std::nullopt strictly means that no row
    // matched.
    return id.isNull() ? std::string() : id.getString();
}

}  // namespace orva::vault_rows
