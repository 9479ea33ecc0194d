/*
 * Keeps the record of deletes and answers at which version an entity was last deleted. The
 * tombstone itself holds no version: it is joined to the sync queue through event_id, so a
 * tombstone whose event is not in the queue adds nothing to the answer. Both functions run on the
 * caller's connection.
 */
#include "store/tombstone_rows.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_core/uuid.h"
#include "store/sql_lists.h"

namespace orva::tombstone_rows {

void insert(SQLite::Database& db, const Tombstone& tombstone, const std::string& now) {
    SQLite::Statement insert(db,
                             "INSERT INTO tombstones (id, user_id, entity_type, entity_id, "
                             "deleted_device_id, event_id, deleted_at) "
                             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, uuid::v4());
    insert.bind(2, tombstone.user_id);
    insert.bind(3, tombstone.entity_type);
    insert.bind(4, tombstone.entity_id);
    insert.bind(5, tombstone.deleted_device_id);
    insert.bind(6, tombstone.event_id);
    insert.bind(7, now);
    insert.exec();
}

std::int64_t deleted_version(SQLite::Database& db, const std::vector<std::string>& entity_types,
                             const std::string& entity_id) {
    // With no type names nothing could match, so the query is skipped.
    if (entity_types.empty()) {
        return 0;
    }
    // Deletes are few, so the tombstones are read whole; the queue is reached by its unique
    // event id.
    SQLite::Statement query(
        db,
        "SELECT MAX(e.entity_version) FROM tombstones t JOIN sync_events e "
        "ON e.event_id = t.event_id WHERE t.entity_id = ?1 AND t.entity_type IN (" +
            sql_lists::placeholders(2, entity_types.size()) + ")");
    // The id takes parameter 1, so the type names start at 2 in both the placeholders and the
    // binds.
    query.bind(1, entity_id);
    sql_lists::bind_texts(query, 2, entity_types);
    // MAX without GROUP BY yields a row even when nothing matched, so the null test is what finds
    // "no delete". Deletes at versions 3 and 5 give 5.
    if (!query.executeStep() || query.getColumn(0).isNull()) {
        return 0;
    }
    return query.getColumn(0).getInt64();
}

}  // namespace orva::tombstone_rows
