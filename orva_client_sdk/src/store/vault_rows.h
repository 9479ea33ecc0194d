#pragma once

// The SQL of the `vaults` table as the vault manager writes and reads it. The caller holds the
// connection and its transaction (one per operation).

#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

namespace orva::vault_rows {

struct VaultRow {
    std::string id;
    std::string user_id;
    std::string vault_type;
    std::optional<std::string> project_id;  // null for the global vault
    std::string name;
    std::string root_path;
    std::string created_device_id;
    std::string created_module_id;
    std::string created_at;
    std::string updated_at;
    std::string sync_state;
};

// Writes the whole row of `row.id` anew, live (archived and deleted 0).
void replace(SQLite::Database& db, const VaultRow& row);

// The id of a vault registered at `root_path`, or std::nullopt.
std::optional<std::string> id_by_root(SQLite::Database& db, const std::string& root_path);

}  // namespace orva::vault_rows
