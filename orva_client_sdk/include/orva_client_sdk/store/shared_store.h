#pragma once

// SharedStore: the repository over the shared database of one configuration directory.
// Every operation opens its own connection, runs one short transaction, commits and closes
// it; nothing is cached, so each call sees what other processes have committed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "orva_client_sdk/settings/paths.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

// The tables that the start-up check requires, sorted ascending.
extern const std::vector<std::string> REQUIRED_CORE_TABLES;

// The arguments of SharedStore::upsert_workflow_definition.
struct WorkflowDefinitionInput {
    std::optional<std::string> definition_id;  // a new UUID v4 when absent or empty
    std::string name;
    Json workflow_json = Json::object();
    std::optional<std::string> project_id;
    std::optional<std::string> description;
    std::int64_t version = 1;
};

// The arguments of SharedStore::create_workflow_execution.
struct WorkflowExecutionInput {
    std::string workflow_definition_id;
    std::string name;
    Json graph = Json::object();
    std::string status = "pending";
    std::optional<Json> result_json;  // stored only when it is an object
    std::optional<std::string> error;
};

// The arguments of SharedStore::enqueue_sync_event.
struct SyncEventInput {
    std::string user_id;
    std::string event_id;
    std::string event_type;
    std::string entity_type;
    std::string entity_id;
    Json payload = Json::object();
    std::int64_t entity_version = 1;
    std::optional<std::string> source_device_id;  // this device's id when absent or empty
    std::optional<std::string> parent_event_id;
};

// What a store takes besides its directory.
struct StoreOptions {
    // The migration files; the installed ones when none (for tests only, see ensure_migrated).
    std::optional<std::filesystem::path> migrations_dir;
    // The module id of the rows it writes, as Paths::module_id gives it; none: each writer's
    // own fallback.
    std::optional<std::string> module_id;
    // Stamps created_at, updated_at and the like.
    Clock clock;
};

class SharedStore {
public:
    // Creates the data directory and runs ensure_db_exists; its error ends the construction.
    explicit SharedStore(std::filesystem::path config_dir, StoreOptions options = {});

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    const std::filesystem::path& db_path() const { return db_path_; }
    // The clock of the rows' times; the store's users stamp their own rows with it too.
    const Clock& clock() const { return options_.clock; }

    // The start-up check: runs the readiness operation and verifies REQUIRED_CORE_TABLES,
    // with one more readiness run when tables are missing and one recovery attempt when
    // anything fails. Throws std::runtime_error "Shared store schema is incomplete; missing
    // tables: ..." wrapped in "Failed to initialize ORVA shared store at <db_path>: ...".
    // A failure to create the data directory reaches the caller unwrapped.
    void ensure_db_exists();

    // A new connection to db_path with a busy time-out of 30 s and foreign keys on. The
    // caller owns it; it closes when the object goes away.
    SQLite::Database connect() const;

    // `device_id` of local_bridge_token.json in config_dir, trimmed; "unknown-device" when
    // the file or the value is missing, unreadable or blank. Never throws.
    std::string get_or_create_device_id() const;

    // The module id the store was given (ORVA_MODULE_ID trimmed, when set and not blank, as
    // resolve_paths reads it); otherwise `fallback`.
    std::string current_module_id(std::string_view fallback = "orva_homebase") const;

    // Projects. register_project stores the folder under the id of its normal form (one
    // atomic upsert, so concurrent registrations of one folder all succeed with one row) and
    // returns {"id", "path", "name"}. list_projects: rows {id, name, root_path, created_at,
    // updated_at}, most recently updated first.
    Json register_project(std::string_view path);
    Json list_projects() const;

    // Conversations. new_conversation returns the new id ("New Conversation" when the title
    // is absent or empty); add_message returns {"status": "ok", "id"}; list_conversations:
    // rows {id, title, created_at, project_id}, newest first; get_messages: rows {role,
    // content, created_at} not deleted, oldest first (rows without a time first).
    std::string new_conversation(const std::optional<std::string>& title = std::nullopt);
    Json add_message(const std::string& conversation_id, const std::string& role,
                     const std::string& content);
    Json list_conversations() const;
    Json get_messages(const std::string& conversation_id) const;

    // Workflow records (shared_store_workflows.cpp).
    std::string ensure_workflow(const std::string& name, const Json& graph);
    Json list_workflows() const;
    std::string upsert_workflow_definition(const WorkflowDefinitionInput& input);
    Json list_workflow_definitions() const;
    std::string create_workflow_execution(const WorkflowExecutionInput& input);
    Json list_workflow_executions(
        const std::optional<std::string>& workflow_definition_id = std::nullopt) const;

    // Sync event queue and entity versions (shared_store_sync_events.cpp).
    Json get_sync_event_by_event_id(const std::optional<std::string>& event_id) const;
    std::int64_t enqueue_sync_event(const SyncEventInput& input);
    Json list_pending_sync_events(const std::string& user_id, std::int64_t limit = 100) const;
    void mark_sync_event_sent(std::int64_t row_id);
    void increment_sync_event_retry(std::int64_t row_id, const std::string& err);
    void mark_sync_event_applied(const std::optional<std::string>& event_id);
    std::int64_t get_entity_version(const std::optional<std::string>& entity_type,
                                    const std::optional<std::string>& entity_id) const;

private:
    std::filesystem::path config_dir_;
    std::filesystem::path data_dir_;
    std::filesystem::path db_path_;
    StoreOptions options_;
};

// The process-wide store. Without a directory (or with the existing store's own) it returns
// the existing store; otherwise it constructs a store for the directory (the default
// configuration directory when the directory is empty, or none is given and no store exists
// yet) and makes it the process-wide one. A failed construction throws and keeps the
// earlier store. Holders of an earlier store keep it alive. Safe to call from several threads
// at once: a call that constructs a store makes the others wait for it.
// A store that it constructs takes this process's paths (resolve_paths) for its module id.
std::shared_ptr<SharedStore> get_shared_store(
    const std::optional<std::filesystem::path>& config_dir = std::nullopt);

// The same for `paths`: the existing store when it has paths.config_dir and paths.module_id,
// otherwise a new one on them, made the process-wide one.
std::shared_ptr<SharedStore> get_shared_store(const Paths& paths);

}  // namespace orva
