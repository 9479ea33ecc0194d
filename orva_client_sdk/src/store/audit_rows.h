#pragma once

// The SQL of the audit log's table `audit_log_v522` in the shared database: its schema, the
// insert of one row, the filtered read and the counts behind the statistics. Every operation
// opens its own connection (waiting for other processes' locks as the store does), runs one
// transaction and closes it; SQLite's errors leave as SQLite::Exception for the audit logger
// to name.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "orva_core/json_text.h"

namespace SQLite {
class Database;
}

namespace orva::audit_rows {

// One row as stored; the optional ids are stored as null when absent.
struct AuditRow {
    std::string id;
    std::string user_id;
    std::string device_id;
    std::optional<std::string> module_id;
    std::optional<std::string> conversation_id;
    std::optional<std::string> project_id;
    std::string action_type;
    std::string tool_name;
    std::string parameters_json;
    std::string result_json;
    bool success = false;
    std::optional<std::string> approval_id;
    std::string created_at;
};

// The filters of select_rows; an absent filter selects every row.
struct AuditFilter {
    std::int64_t limit = 100;
    std::optional<std::string> tool_name;
    std::optional<bool> success;
    std::optional<std::string> since;  // rows stamped strictly later, compared as text
};

// What the statistics are made of, read in one transaction.
struct AuditCounts {
    std::int64_t total = 0;
    std::int64_t succeeded = 0;
    Json top_tools = Json::array();  // maps of `tool_name` and `count`, most used first
};

// Creates the table and its index when missing, and the database file when it comes first.
// Takes the write lock before reading the catalogue, so that two processes creating the
// schema at once queue behind the busy time-out instead of one failing.
void create_schema(const std::filesystem::path& db_path);

// Inserts `row` into the existing database at `db_path`; a failed insert leaves no row.
void insert_row(const std::filesystem::path& db_path, const AuditRow& row);

// The same insert on the caller's connection, inside whatever transaction it has open.
void insert_row(SQLite::Database& db, const AuditRow& row);

// The newest rows first, at most `filter.limit`, each a map of all thirteen columns.
Json select_rows(const std::filesystem::path& db_path, const AuditFilter& filter);

// The row counts and the `top_tools_limit` most used tool names.
AuditCounts count_rows(const std::filesystem::path& db_path, int top_tools_limit);

}  // namespace orva::audit_rows
