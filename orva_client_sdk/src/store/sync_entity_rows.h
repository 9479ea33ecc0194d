#pragma once

// The writes that pulled sync events make to the four entity tables, on a connection that the
// caller holds inside its transaction. The entity owners' sync writers fill the rows.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "store/sync_entities.h"

namespace orva::sync_entity_rows {

struct WorkflowDefinitionRow {
    std::string id;
    std::optional<std::string> project_id;
    std::string name;
    std::optional<std::string> description;
    std::string workflow_json;
    std::int64_t version = 1;
    std::string created_device_id;
    std::string created_module_id;
};

struct VaultRow {
    std::string id;
    std::string vault_type;
    std::optional<std::string> project_id;
    std::string name;
    std::string root_path;
    std::string created_device_id;
    std::string created_module_id;
};

struct VaultPageRow {
    std::string id;
    std::optional<std::string> vault_id;
    std::string address;
    std::string page_type;
    std::string title;
    std::string rel_path;
    std::string content;
    std::optional<std::string> summary;
    std::int64_t word_count = 0;
    std::string created_device_id;
    std::string created_module_id;
    std::string updated_device_id;
    std::string updated_module_id;
    std::int64_t version = 1;
};

// Each replaces the row with the same id whole ("synced", not deleted, user "local"), keeping
// the replaced row's created_at, or `now` when there was none.
void replace_workflow_definition(SQLite::Database& db, const WorkflowDefinitionRow& row,
                                 const std::string& now);
void replace_vault(SQLite::Database& db, const VaultRow& row, const std::string& now);
void replace_vault_page(SQLite::Database& db, const VaultPageRow& row, const std::string& now);

// Sets body, updated_at and version on an existing artifact; creates none.
void update_artifact(SQLite::Database& db, const std::string& id, const std::string& body,
                     std::int64_t version, const std::string& now);

// Marks the row deleted at `now`. A table that keeps versions raises the row's to `version`
// when it is lower, so that the delete's version stays with the entity.
void soft_delete(SQLite::Database& db, SyncEntity entity, const std::string& id,
                 std::int64_t version, const std::string& now);

}  // namespace orva::sync_entity_rows
