#include "orva_client_sdk/tools/audit.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <stdexcept>
#include <string_view>
#include <utility>

#include "orva_client_sdk/store/store_paths.h"
#include "orva_core/config_folder.h"
#include "orva_core/identity.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/timestamp.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "store/db_connection.h"
#include "store/optional_bind.h"
#include "store/sql_rows.h"

namespace orva {

namespace {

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

constexpr std::string_view SELECT_COLUMNS =
    "SELECT id, user_id, device_id, module_id, conversation_id, project_id, action_type, "
    "tool_name, parameters_json, result_json, success, approval_id, created_at "
    "FROM audit_log_v522 WHERE 1 = 1";

constexpr int TOP_TOOLS_LIMIT = 10;

std::string or_default(const std::optional<std::string>& value, std::string fallback) {
    return value && !value->empty() ? *value : std::move(fallback);
}

static_assert(AuditLogger::BUSY_TIMEOUT_MS == store_busy_timeout.count(),
              "the audit log waits for locks as long as the store does");

// Only the schema's creation may bring the database file into being.
enum class IfMissing { create, fail };

// Runs `work` on a fresh connection; SQLite's errors come back naming the database.
template <typename Work>
auto with_database(const std::filesystem::path& db_path, IfMissing if_missing, Work&& work) {
    try {
        // The audit table declares no foreign keys; enforcing them would change nothing.
        SQLite::Database db = if_missing == IfMissing::create
                                  ? open_connection(db_path, store_busy_timeout, ForeignKeys::off)
                                  : open_existing(db_path, store_busy_timeout, ForeignKeys::off);
        return work(db);
    } catch (const SQLite::Exception& e) {
        throw std::runtime_error("audit log " + paths::utf8(db_path) + ": " + e.what());
    }
}

}  // namespace

AuditLogger::AuditLogger(const std::optional<std::string>& user_id,
                         const std::optional<std::string>& device_id)
    : user_id_(or_default(user_id, local_user)),
      device_id_(or_default(device_id, unknown_device)),
      config_dir_(user_config_folder().folder),
      db_path_(db_path_in(config_dir_)) {
    _ensure_schema();
}

void AuditLogger::_ensure_schema() const {
    get_data_dir(config_dir_);
    with_database(db_path_, IfMissing::create, [](SQLite::Database& db) {
        // IMMEDIATE takes the write lock before reading the catalogue, so two processes
        // creating the schema at once queue behind the busy time-out instead of one failing.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        db.exec(std::string(CREATE_TABLE));
        db.exec(std::string(CREATE_INDEX));
        transaction.commit();
    });
}

namespace {

// An audit row is never refused for its text: bytes that are not UTF-8 are kept replaced,
// so that the suite's strict readers can still read the table.
std::string utf8(const std::string& text) {
    return text_file::decode_lossy(text);
}

std::optional<std::string> utf8(const std::optional<std::string>& text) {
    return text ? std::optional<std::string>(utf8(*text)) : std::nullopt;
}

}  // namespace

std::string AuditLogger::log_action(const AuditAction& action) const {
    const std::string id = uuid::v4();
    const std::string parameters_json = json_text::column_text(action.parameters);
    const std::string result_json =
        unicode::cut(json_text::column_text(action.result), RESULT_MAX_CHARS);
    with_database(db_path_, IfMissing::fail, [&](SQLite::Database& db) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement insert(db, std::string(INSERT_ROW));
        insert.bind(1, id);
        insert.bind(2, user_id_);
        insert.bind(3, device_id_);
        bind_optional(insert, 4, utf8(action.module_id));
        bind_optional(insert, 5, utf8(action.conversation_id));
        bind_optional(insert, 6, utf8(action.project_id));
        insert.bind(7, utf8(action.action_type));
        insert.bind(8, utf8(action.tool_name));
        insert.bind(9, parameters_json);
        insert.bind(10, result_json);
        insert.bind(11, action.success ? 1 : 0);
        bind_optional(insert, 12, utf8(action.approval_id));
        insert.bind(13, timestamp::utc_now());
        insert.exec();
        transaction.commit();
    });
    return id;
}

Json AuditLogger::get_actions(const AuditQuery& query) const {
    const bool by_tool = query.tool_name && !query.tool_name->empty();
    const bool by_since = query.since && !query.since->empty();
    // Only fixed clauses are added here; every value goes in as a bound parameter.
    std::string sql(SELECT_COLUMNS);
    if (by_tool) {
        sql += " AND tool_name = ?";
    }
    if (query.success) {
        sql += " AND success = ?";
    }
    if (by_since) {
        sql += " AND created_at > ?";
    }
    sql += " ORDER BY created_at DESC LIMIT ?";

    return with_database(db_path_, IfMissing::fail, [&](SQLite::Database& db) {
        SQLite::Statement select(db, sql);
        int index = 0;
        if (by_tool) {
            select.bind(++index, *query.tool_name);
        }
        if (query.success) {
            select.bind(++index, *query.success ? 1 : 0);
        }
        if (by_since) {
            select.bind(++index, *query.since);
        }
        select.bind(++index, static_cast<int64_t>(query.limit));

        return all_rows(select);
    });
}

Json AuditLogger::get_action_stats() const {
    return with_database(db_path_, IfMissing::fail, [](SQLite::Database& db) {
        // One read transaction, so the counts and the groups describe the same rows.
        SQLite::Transaction transaction(db);
        const std::int64_t total = db.execAndGet("SELECT COUNT(*) FROM audit_log_v522").getInt64();
        const std::int64_t succeeded =
            db.execAndGet("SELECT COUNT(*) FROM audit_log_v522 WHERE success = 1").getInt64();

        SQLite::Statement groups(db,
                                 "SELECT tool_name, COUNT(*) AS count FROM audit_log_v522 "
                                 "GROUP BY tool_name ORDER BY count DESC LIMIT ?");
        groups.bind(1, TOP_TOOLS_LIMIT);
        Json top_tools = Json::array();
        while (groups.executeStep()) {
            const Json row = row_map(groups);
            Json group = Json::object();
            group["tool"] = row["tool_name"];
            group["count"] = row["count"];
            top_tools.push_back(std::move(group));
        }
        transaction.commit();

        Json stats = Json::object();
        stats["total_actions"] = total;
        stats["success_rate"] =
            total == 0 ? 0.0 : static_cast<double>(succeeded) / static_cast<double>(total);
        stats["top_tools"] = std::move(top_tools);
        return stats;
    });
}

AuditLogger& get_audit_logger(const std::optional<std::string>& user_id,
                              const std::optional<std::string>& device_id) {
    static AuditLogger logger(user_id, device_id);
    return logger;
}

}  // namespace orva
