/*
 * Records a clash between a local and a remote version of an entity as one row, written on the
 * caller's connection so that it shares the fate of the caller's open transaction.
 */
#include "store/sync_conflict_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_core/uuid.h"

namespace orva::sync_conflict_rows {

void insert(SQLite::Database& db, const Conflict& conflict, const std::string& now) {
    SQLite::Statement insert(
        db,
        "INSERT INTO sync_conflicts (id, user_id, entity_type, entity_id, local_version, "
        "remote_version, local_payload_json, remote_payload_json, conflict_type, status, "
        "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, ?7, 'modify_modify', 'open', ?8)");
    // The id is new on each call, so the insert does not look for an earlier conflict of the same
    // entity.
    insert.bind(1, uuid::v4());
    insert.bind(2, conflict.user_id);
    insert.bind(3, conflict.entity_type);
    insert.bind(4, conflict.entity_id);
    insert.bind(5, static_cast<int64_t>(conflict.local_version));
    insert.bind(6, static_cast<int64_t>(conflict.remote_version));
    insert.bind(7, json_text::column_text(conflict.remote_payload));
    insert.bind(8, now);
    insert.exec();
}

}  // namespace orva::sync_conflict_rows
