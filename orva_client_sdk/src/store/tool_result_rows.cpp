/*
 * Stores the outcome of a tool request as one row, either on a connection that the caller holds or
 * on one opened for this single insert. The path overload delegates to the connection overload, so
 * both write the same columns.
 */
#include "store/tool_result_rows.h"

#include <SQLiteCpp/Statement.h>

#include "orva_core/uuid.h"
#include "store/db_connection.h"
#include "store/optional_bind.h"

namespace orva {

namespace {

// Plain ? marks are numbered from left to right, and the literal NULL for approval_id takes no
// number, so started_at is 13 and completed_at 14. A column added in the middle shifts each later
// bind in insert_tool_result.
constexpr const char* INSERT_ROW =
    "INSERT INTO tool_results (id, user_id, conversation_id, project_id, tool_name, "
    "parameters_json, result_json, success, requested_device_id, executed_device_id, "
    "requested_module_id, executed_module_id, approval_id, started_at, completed_at, "
    "sync_state) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?, 'local')";

}  // namespace

void insert_tool_result(SQLite::Database& db, const ToolResultRow& row) {
    SQLite::Statement insert(db, INSERT_ROW);
    insert.bind(1, uuid::v4());
    insert.bind(2, row.user_id);
    bind_optional(insert, 3, row.conversation_id);
    bind_optional(insert, 4, row.project_id);
    insert.bind(5, row.tool_name);
    insert.bind(6, row.parameters_json);
    insert.bind(7, row.result_json);
    insert.bind(8, row.success ? 1 : 0);
    insert.bind(9, row.requested_device_id);
    insert.bind(10, row.executed_device_id);
    insert.bind(11, row.module_id);
    insert.bind(12, row.module_id);
    insert.bind(13, row.timestamp);
    insert.bind(14, row.timestamp);
    insert.exec();
}

// The connection lives for this call only; a caller with a transaction open should use the other
// overload to have the row included in it.
void insert_tool_result(const std::filesystem::path& db_path, const ToolResultRow& row) {
    SQLite::Database db = open_existing(db_path, store_busy_timeout);
    // One statement outside a transaction commits on its own, under SQLite's write lock.
    insert_tool_result(db, row);
}

}  // namespace orva
