// Workflow records of the shared store: definitions (versioned, synchronised documents) and
// executions (runs of a workflow graph).

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/identity.h"
#include "orva_core/text_file.h"
#include "orva_core/uuid.h"
#include "store/optional_bind.h"
#include "store/sql_rows.h"
#include "store/utf8_fields.h"

namespace orva {
namespace {

// Goes into the state column of both kinds of insert below. The status given to
// create_workflow_execution is a separate column.
constexpr const char* draft_state = "draft";
// The two fallbacks count only when the store's options name no module.
constexpr std::string_view definition_module_fallback = "orva_homebase";
constexpr std::string_view execution_module_fallback = "orva_weavery";

}  // namespace

// Adds a new row on each call and does not look for the name: calling it twice with one name gives
// two rows with different ids.
std::string SharedStore::ensure_workflow(const std::string& name, const Json& graph) {
    unicode::require_utf8(name, "ensure_workflow: name");
    const std::string id = uuid::v4();
    const std::string now = clock().utc_now();
    const std::string graph_text = json_text::column_text(graph);
    SQLite::Database db = connect();
    SQLite::Statement insert(db,
                             "INSERT INTO workflow_executions (id, user_id, name, graph_json, "
                             "state, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)");
    // Six values serve seven columns, because ?6 fills both created_at and updated_at.
    SQLite::bind(insert, id, local_user, name, graph_text, draft_state, now);
    insert.exec();
    return id;
}

// Reads the table that ensure_workflow and create_workflow_execution both write, so rows from
// either appear here.
Json SharedStore::list_workflows() const {
    SQLite::Database db = connect();
    SQLite::Statement query(db,
                            "SELECT id, name, state, created_at, updated_at "
                            "FROM workflow_executions ORDER BY updated_at DESC");
    return all_rows(query);
}

// Saves a definition under the given id, or under a new one when it is absent or empty, and
// returns that id. The old row is replaced whole: a project or description left out becomes null
// rather than keeping its old value, and the device and module columns name whoever saved last.
// The version is stored as given, not raised.
std::string SharedStore::upsert_workflow_definition(const WorkflowDefinitionInput& input) {
    require_utf8(input.definition_id, "upsert_workflow_definition: definition_id");
    unicode::require_utf8(input.name, "upsert_workflow_definition: name");
    require_utf8(input.project_id, "upsert_workflow_definition: project_id");
    require_utf8(input.description, "upsert_workflow_definition: description");
    const std::string id =
        input.definition_id && !input.definition_id->empty() ? *input.definition_id : uuid::v4();
    const std::string now = clock().utc_now();
    const std::string document = json_text::column_text(input.workflow_json);
    const std::string device_id = get_or_create_device_id();
    const std::string module_id = current_module_id(definition_module_fallback);
    // The module id comes from the store's options or the fallback, not from `input`, so the
    // checks above have not covered it.
    unicode::require_utf8(module_id, "ORVA_MODULE_ID");
    SQLite::Database db = connect();
    // The old row's created_at, sync_state and deleted are read by the same statement that
    // replaces the row, so no other writer can slip in between.
    SQLite::Statement save(
        db,
        "INSERT OR REPLACE INTO workflow_definitions (id, user_id, project_id, name, "
        "description, workflow_json, version, created_device_id, created_module_id, "
        "created_at, updated_at, sync_state, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
        "?9, COALESCE((SELECT created_at FROM workflow_definitions WHERE id = ?1), ?10), ?10, "
        "COALESCE((SELECT sync_state FROM workflow_definitions WHERE id = ?1), ?11), "
        "COALESCE((SELECT deleted FROM workflow_definitions WHERE id = ?1), 0))");
    // The numbers must match the SQL, where some are used more than once. For a row created at T1
    // and saved again at T2, ?1 finds the old row, so created_at stays T1, while ?10 sets
    // updated_at to T2. ?11 counts only when there is no old sync_state. A definition marked
    // deleted stays so after a save and remains out of list_workflow_definitions.
    save.bind(1, id);
    save.bind(2, local_user);
    bind_optional(save, 3, input.project_id);
    save.bind(4, input.name);
    bind_optional(save, 5, input.description);
    save.bind(6, document);
    save.bind(7, static_cast<int64_t>(input.version));
    save.bind(8, device_id);
    save.bind(9, module_id);
    save.bind(10, now);
    save.bind(11, local_sync_state);
    save.exec();
    return id;
}

// A row whose deleted is null counts as live.
Json SharedStore::list_workflow_definitions() const {
    SQLite::Database db = connect();
    SQLite::Statement query(db,
                            "SELECT id, name, version, project_id, created_at, updated_at, "
                            "deleted FROM workflow_definitions "
                            "WHERE deleted = 0 OR deleted IS NULL ORDER BY updated_at DESC");
    return all_rows(query);
}

// Records a run of a definition and returns its new id. The definition's version is copied into
// the row, so a later save of the definition does not change what this run refers to. If the
// definition is not found or its version is null, 1 is stored.
std::string SharedStore::create_workflow_execution(const WorkflowExecutionInput& input) {
    unicode::require_utf8(input.workflow_definition_id,
                          "create_workflow_execution: workflow_definition_id");
    unicode::require_utf8(input.name, "create_workflow_execution: name");
    unicode::require_utf8(input.status, "create_workflow_execution: status");
    const std::string id = uuid::v4();
    const std::string now = clock().utc_now();
    const std::string graph_text = json_text::column_text(input.graph);
    std::optional<std::string> result_text;
    // Only a JSON object is kept as a result; an array, a number or a text leaves the column null.
    if (input.result_json && input.result_json->is_object()) {
        result_text = json_text::column_text(*input.result_json);
    }
    const std::string device_id = get_or_create_device_id();
    const std::string module_id = current_module_id(execution_module_fallback);
    unicode::require_utf8(module_id, "ORVA_MODULE_ID");
    std::optional<std::string> error;
    if (input.error) {
        // Bad bytes are replaced here, not refused as in the name or status, so an odd error text
        // does not keep the run from being recorded.
        error = text_file::decode_lossy(*input.error);  // what the failed run reported
    }
    SQLite::Database db = connect();
    // The definition's version is looked up inside the insert itself: one statement, one
    // write lock, nothing to upgrade under contention.
    SQLite::Statement insert(
        db,
        "INSERT INTO workflow_executions (id, user_id, name, graph_json, state, created_at, "
        "updated_at, workflow_definition_id, workflow_definition_version, device_id, "
        "module_id, status, result_json, error) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, "
        "COALESCE((SELECT CAST(version AS INTEGER) FROM workflow_definitions WHERE id = ?7), "
        "1), ?8, ?9, ?10, ?11, ?12)");
    // Ten values fill ?1 to ?10, with ?6 serving both times and ?7 also serving the version
    // lookup. The two that may be null follow at 11 and 12.
    SQLite::bind(insert, id, local_user, input.name, graph_text, draft_state, now,
                 input.workflow_definition_id, device_id, module_id, input.status);
    bind_optional(insert, 11, result_text);
    bind_optional(insert, 12, error);
    insert.exec();
    return id;
}

// An absent or empty id lists the runs of all definitions, including rows from ensure_workflow,
// which name no definition.
Json SharedStore::list_workflow_executions(
    const std::optional<std::string>& workflow_definition_id) const {
    SQLite::Database db = connect();
    const bool filtered = workflow_definition_id && !workflow_definition_id->empty();
    SQLite::Statement query(
        db, filtered ? "SELECT id, workflow_definition_id, status, created_at, updated_at, "
                       "result_json, error FROM workflow_executions "
                       "WHERE workflow_definition_id = ?1 ORDER BY updated_at DESC"
                     : "SELECT id, workflow_definition_id, status, created_at, updated_at, "
                       "result_json, error FROM workflow_executions ORDER BY updated_at DESC");
    // The unfiltered text has no ?1, and binding a parameter that does not exist would throw.
    if (filtered) {
        query.bind(1, *workflow_definition_id);
    }
    return all_rows(query);
}

}  // namespace orva
