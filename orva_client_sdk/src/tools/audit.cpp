/*
 * Writes tool actions to the audit table and reads them back as filtered lists or statistics. Both
 * write paths build their row through the same helper, which cleans the texts and assigns the id,
 * so a row looks the same whether it is stored alone or together with a tool result. The SQL lives
 * in the row functions called here; these calls run inside a wrapper that adds the database path
 * to SQLite's errors. The constructor creates the schema, so a logger that exists can be used at
 * once.
 */
#include "orva_client_sdk/tools/audit.h"

#include <SQLiteCpp/Exception.h>

#include <stdexcept>
#include <utility>

#include "orva_client_sdk/store/store_paths.h"
#include "orva_core/identity.h"
#include "orva_core/path_forms.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "orva_core/uuid.h"
#include "store/audit_rows.h"
#include "store/db_connection.h"
#include "store/tool_run_rows.h"
#include "tools/audit_with_result.h"

namespace orva {

namespace {

constexpr int TOP_TOOLS_LIMIT = 10;

std::string or_default(const std::optional<std::string>& value, std::string fallback) {
    return value && !value->empty() ? *value : std::move(fallback);
}

// An empty filter text counts as not given.
std::optional<std::string> given(const std::optional<std::string>& value) {
    return value && !value->empty() ? value : std::nullopt;
}

static_assert(AuditLogger::BUSY_TIMEOUT_MS == store_busy_timeout.count(),
              "the audit log waits for locks as long as the store does");

// Runs `work`; SQLite's errors come back naming the database.
template <typename Work>
auto naming_database(const std::filesystem::path& db_path, Work&& work) {
    // Only SQLite::Exception is reworded; other exceptions pass through unchanged. The deduced
    // return type lets the same wrapper serve work that returns nothing.
    try {
        return work();
    } catch (const SQLite::Exception& e) {
        throw std::runtime_error("audit log " + paths::utf8(db_path) + ": " + e.what());
    }
}

// An audit row is never refused for its text: bytes that are not UTF-8 are kept replaced,
// so that the suite's strict readers can still read the table.
std::string utf8(const std::string& text) {
    return text_file::decode_lossy(text);
}

std::optional<std::string> utf8(const std::optional<std::string>& text) {
    return text ? std::optional<std::string>(utf8(*text)) : std::nullopt;
}

// The id is made here rather than by the database, so callers can return it without reading the
// row back. User and device come from the logger, not from the action.
audit_rows::AuditRow row_of(const AuditLogger& logger, const AuditAction& action) {
    audit_rows::AuditRow row;
    row.id = uuid::v4();
    row.user_id = logger.user_id();
    row.device_id = logger.device_id();
    row.module_id = utf8(action.module_id);
    row.conversation_id = utf8(action.conversation_id);
    row.project_id = utf8(action.project_id);
    row.action_type = utf8(action.action_type);
    row.tool_name = utf8(action.tool_name);
    row.parameters_json = json_text::column_text(action.parameters);
    // The cut comes after serialising, so a long result may end in the middle of a value: readers
    // cannot count on this column being complete JSON. The parameters are stored uncut.
    row.result_json =
        unicode::cut(json_text::column_text(action.result), AuditLogger::RESULT_MAX_CHARS);
    row.success = action.success;
    row.approval_id = utf8(action.approval_id);
    row.created_at = logger.clock().utc_now();
    return row;
}

}  // namespace

// `db_path_` is computed from the member `config_dir_`, which must therefore stay declared before
// it. A missing or empty user or device id becomes the default. A schema failure leaves the
// constructor as an exception, so no half-ready logger remains.
AuditLogger::AuditLogger(const Paths& paths, const std::optional<std::string>& user_id,
                         const std::optional<std::string>& device_id, Clock clock)
    : user_id_(or_default(user_id, local_user)),
      device_id_(or_default(device_id, unknown_device)),
      config_dir_(paths.suite_folder),
      db_path_(db_path_in(config_dir_)),
      clock_(std::move(clock)) {
    _ensure_schema();
}

void AuditLogger::_ensure_schema() const {
    // Runs before the database is opened and outside the wrapper, so a failure here keeps its own
    // message.
    get_data_dir(config_dir_);
    naming_database(db_path_, [&] { audit_rows::create_schema(db_path_); });
}

std::string AuditLogger::log_action(const AuditAction& action) const {
    const audit_rows::AuditRow row = row_of(*this, action);
    naming_database(db_path_, [&] { audit_rows::insert_row(db_path_, row); });
    return row.id;
}

// Differs from log_action only in the insert, which receives both rows; the returned id is the
// audit row's, not the result row's.
std::string log_action_with_result(const AuditLogger& logger, const AuditAction& action,
                                   const ToolResultRow& result_row) {
    const audit_rows::AuditRow row = row_of(logger, action);
    naming_database(logger.db_path(),
                    [&] { insert_tool_run_rows(logger.db_path(), result_row, row); });
    return row.id;
}

Json AuditLogger::get_actions(const AuditQuery& query) const {
    // An empty tool name or start time is dropped, so it does not filter for rows with an empty
    // value. The limit and the success filter are passed on as given.
    audit_rows::AuditFilter filter;
    filter.limit = query.limit;
    filter.tool_name = given(query.tool_name);
    filter.success = query.success;
    filter.since = given(query.since);
    return naming_database(db_path_, [&] { return audit_rows::select_rows(db_path_, filter); });
}

Json AuditLogger::get_action_stats() const {
    const audit_rows::AuditCounts counts = naming_database(
        db_path_, [&] { return audit_rows::count_rows(db_path_, TOP_TOOLS_LIMIT); });
    Json top_tools = Json::array();
    for (const Json& row : counts.top_tools) {
        Json group = Json::object();
        // The row's `tool_name` is renamed to `tool` in the statistics.
        group["tool"] = row["tool_name"];
        group["count"] = row["count"];
        top_tools.push_back(std::move(group));
    }
    Json stats = Json::object();
    stats["total_actions"] = counts.total;
    // An empty log gives 0.0 instead of dividing by zero. The casts keep the fraction: 3 successes
    // out of 4 give 0.75, where integer division would give 0.
    stats["success_rate"] = counts.total == 0 ? 0.0
                                              : static_cast<double>(counts.succeeded) /
                                                    static_cast<double>(counts.total);
    stats["top_tools"] = std::move(top_tools);
    return stats;
}

AuditLogger& get_audit_logger(const Paths& paths, const std::optional<std::string>& user_id,
                              const std::optional<std::string>& device_id) {
    // Built on the first call and shared by the whole process; the arguments of later calls have
    // no effect. If construction throws, the next call tries again with its own arguments.
    static AuditLogger logger(paths, user_id, device_id);
    return logger;
}

// Shares the one logger of the overload above, so these paths count only if this call is the one
// that builds it.
AuditLogger& get_audit_logger(const std::optional<std::string>& user_id,
                              const std::optional<std::string>& device_id) {
    return get_audit_logger(resolve_paths(), user_id, device_id);
}

}  // namespace orva
