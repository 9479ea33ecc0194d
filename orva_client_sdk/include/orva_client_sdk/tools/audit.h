#pragma once

// The audit log: one row in `audit_log_v522` of the shared database for every tool request
// that is judged or executed. The logger's database is the one in the suite's folder
// (Paths::suite_folder; never the facade's directory); it creates its table and index there
// when they are missing, creating the database file too when it comes first.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "orva_client_sdk/settings/paths.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

// One recorded request; the optional ids are stored as null when not given.
struct AuditAction {
    std::string action_type{};  // "tool_blocked", "tool_executed", "tool_error"
    std::string tool_name{};
    Json parameters = Json::object();
    Json result = Json::object();
    bool success = false;
    std::optional<std::string> conversation_id = std::nullopt;
    std::optional<std::string> project_id = std::nullopt;
    std::optional<std::string> module_id = std::nullopt;
    std::optional<std::string> approval_id = std::nullopt;
};

// Filters of get_actions; an empty text counts as not given.
struct AuditQuery {
    std::int64_t limit = 100;
    std::optional<std::string> tool_name = std::nullopt;
    std::optional<bool> success = std::nullopt;
    // Rows stamped strictly later, compared as text.
    std::optional<std::string> since = std::nullopt;
};

class AuditLogger {
public:
    static constexpr std::size_t RESULT_MAX_CHARS = 5000;  // code points of result_json
    static constexpr int BUSY_TIMEOUT_MS = 30000;          // wait for other processes' locks

    // Takes the database of the suite's folder (paths.suite_folder) and ensures the schema;
    // the rows' created_at is read from `clock`. Throws std::runtime_error naming the folder
    // or the database when either cannot be created or opened.
    explicit AuditLogger(const Paths& paths,
                         const std::optional<std::string>& user_id = std::nullopt,
                         const std::optional<std::string>& device_id = std::nullopt,
                         Clock clock = Clock::system());

    // Inserts one row and returns its id. Throws std::runtime_error naming the database;
    // a failed insert leaves no row.
    std::string log_action(const AuditAction& action) const;

    // The newest rows first, at most `query.limit`, each a map of all thirteen columns.
    Json get_actions(const AuditQuery& query = {}) const;

    // `total_actions`, `success_rate` (0.0 without rows) and `top_tools` (at most 10 maps of
    // `tool` and `count`, most used first).
    Json get_action_stats() const;

    const std::string& user_id() const { return user_id_; }
    const std::string& device_id() const { return device_id_; }
    const std::filesystem::path& config_dir() const { return config_dir_; }
    const std::filesystem::path& db_path() const { return db_path_; }
    const Clock& clock() const { return clock_; }

private:
    void _ensure_schema() const;

    std::string user_id_;
    std::string device_id_;
    std::filesystem::path config_dir_;
    std::filesystem::path db_path_;
    Clock clock_;
};

// The process-wide logger, created by the first call with its paths and ids on the system
// clock; later calls return the same object and ignore their arguments. Without paths, the first
// call takes this process's (resolve_paths).
AuditLogger& get_audit_logger(const Paths& paths,
                              const std::optional<std::string>& user_id = std::nullopt,
                              const std::optional<std::string>& device_id = std::nullopt);
AuditLogger& get_audit_logger(const std::optional<std::string>& user_id = std::nullopt,
                              const std::optional<std::string>& device_id = std::nullopt);

}  // namespace orva
