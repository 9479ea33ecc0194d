#pragma once

// Rows of the shared database's `tool_results` table: one per executed tool request.

#include <filesystem>
#include <optional>
#include <string>

#include "orva_core/json_text.h"

namespace SQLite {
class Database;
}

namespace orva {

struct ToolResultRow {
    std::string user_id;
    std::optional<std::string> conversation_id;
    std::optional<std::string> project_id;
    std::string tool_name;
    std::string parameters_json;  // whole
    std::string result_json;      // already cut by the caller
    bool success = false;
    std::string requested_device_id;
    std::string executed_device_id;
    std::string module_id;  // both the requested and the executed module
    std::string timestamp;  // both started_at and completed_at
};

// Inserts `row` with a new UUID v4 id, a null approval and sync_state "local" into the
// existing database at `db_path`, waiting for other processes' locks as the store does. Never
// creates the file. Throws SQLite::Exception (or std::runtime_error) on any failure; a
// failed insert leaves no row.
void insert_tool_result(const std::filesystem::path& db_path, const ToolResultRow& row);

// The same insert on the caller's connection, inside whatever transaction it has open.
void insert_tool_result(SQLite::Database& db, const ToolResultRow& row);

}  // namespace orva
