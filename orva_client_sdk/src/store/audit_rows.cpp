/*
 * Stores audit rows in a SQLite table and reads them back. create_schema has to run first, because
 * it alone may create the file and table; the other path-based operations open an existing
 * database and throw when it is missing. Nothing is shared between calls except the file itself.
 * Writes take SQLite's write lock when their transaction begins, and a transaction left
 * uncommitted by an exception is rolled back when it goes out of scope.
 */
#include "store/audit_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string_view>
#include <utility>

#include "store/db_connection.h"
#include "store/optional_bind.h"
#include "store/sql_rows.h"

namespace orva::audit_rows {

namespace {

// IF NOT EXISTS leaves a table that is already there untouched, so a column added to this text
// does not reach databases created earlier.
constexpr std::string_view CREATE_TABLE = R"sql(
CREATE TABLE IF NOT EXISTS audit_log_v522 (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    device_id TEXT,
    module_id TEXT,
    conversation_id TEXT,
    project_id TEXT,
    action_type TEXT NOT NULL,
    tool_name TEXT,
    parameters_json TEXT,
    result_json TEXT,
    success INTEGER NOT NULL,
    approval_id TEXT,
    created_at TEXT NOT NULL
))sql";

constexpr std::string_view CREATE_INDEX =
    "CREATE INDEX IF NOT EXISTS idx_audit_v522_created_at ON audit_log_v522(created_at)";

constexpr std::string_view INSERT_ROW =
    "INSERT INTO audit_log_v522 (id, user_id, device_id, module_id, conversation_id, "
    "project_id, action_type, tool_name, parameters_json, result_json, success, approval_id, "
    "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The condition that is true for every row lets select_rows append each filter as " AND ...",
// whichever filters are present.
constexpr std::string_view SELECT_COLUMNS =
    "SELECT id, user_id, device_id, module_id, conversation_id, project_id, action_type, "
    "tool_name, parameters_json, result_json, success, approval_id, created_at "
    "FROM audit_log_v522 WHERE 1 = 1";

// The audit table declares no foreign keys; enforcing them would change nothing.
SQLite::Database open_new_or_existing(const std::filesystem::path& db_path) {
    return open_connection(db_path, store_busy_timeout, ForeignKeys::off);
}

SQLite::Database open_existing_only(const std::filesystem::path& db_path) {
    return open_existing(db_path, store_busy_timeout, ForeignKeys::off);
}

}  // namespace

void create_schema(const std::filesystem::path& db_path) {
    SQLite::Database db = open_new_or_existing(db_path);
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Both statements run in one transaction, so another connection sees the table and its index
    // together or neither.
    db.exec(std::string(CREATE_TABLE));
    db.exec(std::string(CREATE_INDEX));
    transaction.commit();
}

// The bind numbers count from 1 and follow the column order of INSERT_ROW, so a column added or
// moved there must be renumbered here. A repeated id breaks the primary key and makes exec throw.
void insert_row(SQLite::Database& db, const AuditRow& row) {
    SQLite::Statement insert(db, std::string(INSERT_ROW));
    insert.bind(1, row.id);
    insert.bind(2, row.user_id);
    insert.bind(3, row.device_id);
    bind_optional(insert, 4, row.module_id);
    bind_optional(insert, 5, row.conversation_id);
    bind_optional(insert, 6, row.project_id);
    insert.bind(7, row.action_type);
    insert.bind(8, row.tool_name);
    insert.bind(9, row.parameters_json);
    insert.bind(10, row.result_json);
    insert.bind(11, row.success ? 1 : 0);
    bind_optional(insert, 12, row.approval_id);
    insert.bind(13, row.created_at);
    insert.exec();
}

void insert_row(const std::filesystem::path& db_path, const AuditRow& row) {
    SQLite::Database db = open_existing_only(db_path);
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    insert_row(db, row);
    transaction.commit();
}

Json select_rows(const std::filesystem::path& db_path, const AuditFilter& filter) {
    // Only fixed clauses are added here; every value goes in as a bound parameter.
    std::string sql(SELECT_COLUMNS);
    if (filter.tool_name) {
        sql += " AND tool_name = ?";
    }
    if (filter.success) {
        sql += " AND success = ?";
    }
    if (filter.since) {
        sql += " AND created_at > ?";
    }
    sql += " ORDER BY created_at DESC LIMIT ?";

    SQLite::Database db = open_existing_only(db_path);
    SQLite::Statement select(db, sql);
    // Binding walks the filters in the same order as the SQL was built above, because each "?" is
    // numbered by its position. With only success and since set, success binds to 1, since to 2
    // and the limit to 3.
    int index = 0;
    if (filter.tool_name) {
        select.bind(++index, *filter.tool_name);
    }
    if (filter.success) {
        select.bind(++index, *filter.success ? 1 : 0);
    }
    if (filter.since) {
        select.bind(++index, *filter.since);
    }
    // SQLite reads a negative LIMIT as no limit, while zero yields no rows.
    select.bind(++index, static_cast<int64_t>(filter.limit));
    return all_rows(select);
}

AuditCounts count_rows(const std::filesystem::path& db_path, int top_tools_limit) {
    SQLite::Database db = open_existing_only(db_path);
    // One read transaction, so the counts and the groups describe the same rows.
    SQLite::Transaction transaction(db);
    AuditCounts counts;
    // The transaction is deferred, so this first SELECT is what fixes the state that the later
    // queries see.
    counts.total = db.execAndGet("SELECT COUNT(*) FROM audit_log_v522").getInt64();
    // insert_row stores success as 1 or 0, so with 10 rows of which 7 hold 1, total is 10 and
    // succeeded is 7.
    counts.succeeded =
        db.execAndGet("SELECT COUNT(*) FROM audit_log_v522 WHERE success = 1").getInt64();
    // Tools with equal counts have no further sort key, so which of them falls inside the limit is
    // not fixed.
    SQLite::Statement groups(db,
                             "SELECT tool_name, COUNT(*) AS count FROM audit_log_v522 "
                             "GROUP BY tool_name ORDER BY count DESC LIMIT ?");
    groups.bind(1, top_tools_limit);
    counts.top_tools = all_rows(groups);
    transaction.commit();
    return counts;
}

}  // namespace orva::audit_rows
