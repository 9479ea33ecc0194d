/*
 * Fills the sync registry with writers for workflow definitions and artifacts. Registration pairs
 * each upsert function with a removal built by soft_deleting_writer, and applying a remote event
 * calls one of the two with a SyncEntityChange. The upserts turn the loose JSON payload into
 * column values with fall-backs, while id, version and time come from the change itself. The
 * writes use the change's connection and so join the transaction its caller holds there.
 */
#include "orva_client_sdk/sync/store_sync_writers.h"

#include "sync/soft_deleting_writer.h"

#include "orva_core/json_value.h"
#include "store/sync_entity_rows.h"

namespace orva {
namespace {

// The workflow document: `workflow_json`, else `workflow`, else an empty object; a text is
// read as JSON, and one that does not parse gives an empty object.
std::string workflow_document(const Json& payload) {
    Json document = json_value::first_set(payload, {"workflow_json", "workflow"});
    if (document.is_null()) {
        document = Json::object();
    } else if (document.is_string()) {
        Json parsed;
        // A text that parses is kept whatever its JSON kind: "[1]" gives a list, not an empty
        // object.
        document =
            json_text::try_parse(document.get<std::string>(), parsed) ? parsed : Json::object();
    }
    return json_text::column_text(document);
}

void upsert_workflow_definition(const SyncEntityChange& change) {
    const Json& payload = change.payload;
    sync_entity_rows::WorkflowDefinitionRow row;
    row.id = change.entity_id;
    row.project_id = sync_payload::nullable_text(payload, "project_id");
    row.name = sync_payload::text_or(payload, {"name"}, "workflow");
    row.description = sync_payload::nullable_text(payload, "description");
    row.workflow_json = workflow_document(payload);
    row.version = change.version;
    // The fall-back is the device that applies the change: a pull fills change.device_id from its
    // own scope, not from the event's source device.
    row.created_device_id = sync_payload::text_or(payload, {"created_device_id"}, change.device_id);
    row.created_module_id = sync_payload::text_or(payload, {"created_module_id"}, "sync");
    sync_entity_rows::replace_workflow_definition(change.db, row, change.now);
}

// Artifacts belong to the suite's other applications: an existing one is updated, none is
// created.
void update_artifact(const SyncEntityChange& change) {
    sync_entity_rows::update_artifact(change.db, change.entity_id,
                                      sync_payload::text_or(change.payload, {"body"}, ""),
                                      change.version, change.now);
}

}  // namespace

SyncEntityWriter soft_deleting_writer(SyncEntity entity, void (*upsert)(const SyncEntityChange&)) {
    // `entity` is captured by value because the writer is called after this function has returned.
    return {upsert, [entity](const SyncEntityChange& change) {
                sync_entity_rows::soft_delete(change.db, entity, change.entity_id, change.version,
                                              change.now);
            }};
}

void add_store_sync_writers(SyncEntityWriters& writers) {
    // Both spellings share one writer, so an event of type "workflow_definitions" reaches the same
    // upsert and removal as "workflow_definition".
    writers.add({"workflow_definition", "workflow_definitions"},
                soft_deleting_writer(SyncEntity::workflow_definition, upsert_workflow_definition));
    writers.add({"artifact", "artifacts"},
                soft_deleting_writer(SyncEntity::artifact, update_artifact));
}

}  // namespace orva
