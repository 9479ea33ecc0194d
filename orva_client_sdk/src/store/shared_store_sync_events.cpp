// The local sync event queue of the shared store, and the entity-version lookup by which the
// sync engine decides whether a remote change is older than what this machine holds.

#include <SQLiteCpp/SQLiteCpp.h>
#include <SQLiteCpp/VariadicBind.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"
#include "store/optional_bind.h"
#include "store/sql_lists.h"
#include "store/sql_rows.h"
#include "store/sync_entities.h"
#include "store/sync_event_rows.h"
#include "store/utf8_fields.h"

namespace orva {
namespace {

// Bounds the error text that add_retry keeps, so a long server reply cannot swell the row.
constexpr std::size_t last_error_max_chars = 2000;

// Makes an empty text count as absent, both for event ids and for the source device.
bool present(const std::optional<std::string>& value) {
    return value && !value->empty();
}

// The version lookup of an entity, built from fixed text only. A vault row keeps no version:
// while it exists it counts as version 1.
std::string version_query(SyncEntity entity) {
    // The literal 1 still needs a matching row: an unknown vault id yields no row, which
    // entity_version reports as 0.
    const char* column = entity == SyncEntity::vault ? "1" : "version";
    return std::string("SELECT ") + column + " FROM " + table_of(entity) + " WHERE id = ?1 LIMIT 1";
}

}  // namespace

namespace sync_event_rows {

// Gives JSON null when no row matches. Should several rows carry the event id, the one with the
// lowest id is taken, so the answer is stable.
Json find(SQLite::Database& db, const std::string& event_id) {
    SQLite::Statement query(db,
                            "SELECT * FROM sync_events WHERE event_id = ?1 ORDER BY id LIMIT 1");
    query.bind(1, event_id);
    if (!query.executeStep()) {
        return nullptr;
    }
    return row_map(query);
}

// The device named by the event wins; this machine's id stands in only when it is absent or empty.
std::string source_device_of(const SyncEventInput& input, const SharedStore& store) {
    return present(input.source_device_id) ? *input.source_device_id
                                           : store.get_or_create_device_id();
}

// Adds an event as not pushed, not applied and with no retries. Returns the new row id, or 0 when
// SQLite ignored the insert, as it does for a row that breaks a uniqueness rule of the table. It
// works on the caller's connection, so it can be part of a larger transaction.
std::int64_t insert(SQLite::Database& db, const SyncEventInput& input,
                    const std::string& source_device_id, const std::string& now) {
    // Only UTF-8 reaches the shared database, whichever way the event comes in.
    unicode::require_utf8(input.user_id, "enqueue_sync_event: user_id");
    // These checks and the payload conversion come before the statement, so an exception from them
    // leaves the queue unchanged.
    unicode::require_utf8(input.event_id, "enqueue_sync_event: event_id");
    unicode::require_utf8(input.event_type, "enqueue_sync_event: event_type");
    unicode::require_utf8(input.entity_type, "enqueue_sync_event: entity_type");
    unicode::require_utf8(input.entity_id, "enqueue_sync_event: entity_id");
    unicode::require_utf8(source_device_id, "enqueue_sync_event: source_device_id");
    require_utf8(input.parent_event_id, "enqueue_sync_event: parent_event_id");
    const std::string payload = json_text::column_text(input.payload);
    SQLite::Statement insert(
        db,
        "INSERT OR IGNORE INTO sync_events (user_id, event_type, entity_type, entity_id, "
        "payload_json, created_at, pushed, event_id, source_device_id, parent_event_id, "
        "retry_count, last_error, applied, applied_at, entity_version) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, ?8, ?9, 0, NULL, 0, NULL, ?10)");
    // The eight values fill ?1 to ?8. The parent id follows separately because it may have to be
    // bound as null.
    SQLite::bind(insert, input.user_id, input.event_type, input.entity_type, input.entity_id,
                 payload, now, input.event_id, source_device_id);
    bind_optional(insert, 9, input.parent_event_id);
    insert.bind(10, static_cast<int64_t>(input.entity_version));
    // exec() gives the number of rows changed. An ignored insert does not move the connection's
    // last row id, so reading it then would return the id of some earlier row.
    if (insert.exec() == 0) {
        return 0;
    }
    return db.getLastInsertRowid();
}

// Touches each row with this event id, and none when the id is unknown. It leaves pushed alone, so
// an event that is still unpushed stays in the queue, where pending_for_push places it behind
// local changes.
void set_applied(SQLite::Database& db, const std::string& event_id, const std::string& now) {
    SQLite::Statement update(db,
                             "UPDATE sync_events SET applied = 1, applied_at = ?2 "
                             "WHERE event_id = ?1");
    update.bind(1, event_id);
    update.bind(2, now);
    update.exec();
}

// Takes row ids, not event ids; an empty list changes nothing. Without a transaction of the
// caller's, each update commits by itself, so a failure midway leaves the earlier rows marked.
void set_sent(SQLite::Database& db, const std::vector<std::int64_t>& row_ids) {
    SQLite::Statement update(db, "UPDATE sync_events SET pushed = 1 WHERE id = ?1");
    for (const std::int64_t row_id : row_ids) {
        update.bind(1, static_cast<int64_t>(row_id));
        update.exec();
        // SQLite refuses new values on a statement that has been stepped and not reset, so the
        // next round depends on this.
        update.reset();
    }
}

// Leaves pushed at 0, so the event stays pending; no limit on retries is applied here. A null
// count is read as 0 and becomes 1.
void add_retry(SQLite::Database& db, std::int64_t row_id, const std::string& err) {
    // An error text may carry what a server or a library gave, bytes and all.
    const std::string kept = unicode::cut(text_file::decode_lossy(err), last_error_max_chars);
    // One statement reads and raises the count, so concurrent failures are all counted.
    SQLite::Statement update(db,
                             "UPDATE sync_events SET retry_count = COALESCE(retry_count, 0) + 1, "
                             "last_error = ?2 WHERE id = ?1");
    update.bind(1, static_cast<int64_t>(row_id));
    update.bind(2, kept);
    update.exec();
}

// The comparison in ORDER BY yields 0 for local changes and 1 for applied events, and 0 sorts
// first. With row 1 applied, row 2 not applied and a limit of 1, row 2 is returned.
Json pending_for_push(SQLite::Database& db, const std::string& user_id, std::int64_t limit) {
    // Applied remote events are queued like local changes, but must never crowd them out of
    // the push window. SQLite reads a negative LIMIT as no limit at all.
    SQLite::Statement query(db,
                            "SELECT * FROM sync_events WHERE user_id = ?1 AND pushed = 0 "
                            "ORDER BY COALESCE(applied, 0) = 1, id ASC LIMIT ?2");
    query.bind(1, user_id);
    query.bind(2, static_cast<int64_t>(limit));
    return all_rows(query);
}

// Covers the events of all users, without a limit and strictly in row order.
Json all_pending(SQLite::Database& db) {
    SQLite::Statement query(db, "SELECT * FROM sync_events WHERE pushed = 0 ORDER BY id ASC");
    return all_rows(query);
}

// The caller must have no transaction open on `db`, since SQLite does not nest BEGIN. If a count
// throws, the guard's destructor rolls back.
QueueCounts counts(SQLite::Database& db) {
    // One read transaction, so the two counts describe one state of the queue.
    SQLite::Transaction transaction(db);
    QueueCounts counts;
    counts.pending = db.execAndGet("SELECT COUNT(*) FROM sync_events WHERE pushed = 0").getInt64();
    counts.total = db.execAndGet("SELECT COUNT(*) FROM sync_events").getInt64();
    transaction.commit();
    return counts;
}

// Finds the newest event of an entity at exactly this version, under any of the given type names.
// A row without a version counts as version 1. Gives JSON null when there is none, or when no
// types are given.
Json latest_at_version(SQLite::Database& db, const std::vector<std::string>& entity_types,
                       const std::string& entity_id, std::int64_t version) {
    if (entity_types.empty()) {
        return nullptr;
    }
    SQLite::Statement query(db,
                            "SELECT * FROM sync_events WHERE entity_id = ?1 AND "
                            "COALESCE(entity_version, 1) = ?2 AND entity_type IN (" +
                                sql_lists::placeholders(3, entity_types.size()) +
                                ") ORDER BY id DESC LIMIT 1");
    query.bind(1, entity_id);
    query.bind(2, static_cast<int64_t>(version));
    // Must start at the same number as the placeholders: two types make "?3, ?4" and are bound at
    // 3 and 4, after the id and the version.
    sql_lists::bind_texts(query, 3, entity_types);
    if (!query.executeStep()) {
        return nullptr;
    }
    return row_map(query);
}

// Gives 0 for a blank argument, an unknown type, a missing row or a null version, so 0 means that
// no version is known here.
std::int64_t entity_version(SQLite::Database& db, const std::string& entity_type,
                            const std::string& entity_id) {
    const std::string type = unicode::trim(entity_type);
    const std::string id = unicode::trim(entity_id);
    const std::optional<SyncEntity> entity =
        type.empty() || id.empty() ? std::nullopt : sync_entity_of(type);
    if (!entity) {
        return 0;
    }
    SQLite::Statement query(db, version_query(*entity));
    query.bind(1, id);
    // The step must come first: a column can be read only while the statement stands on a row.
    if (!query.executeStep() || query.getColumn(0).isNull()) {
        return 0;
    }
    return query.getColumn(0).getInt64();
}

}  // namespace sync_event_rows

Json SharedStore::get_sync_event_by_event_id(const std::optional<std::string>& event_id) const {
    if (!present(event_id)) {
        return nullptr;
    }
    SQLite::Database db = connect();
    return sync_event_rows::find(db, *event_id);
}

// Returns what insert returns: the row id, or 0 if the event was ignored. The source device is
// settled before the connection is opened.
std::int64_t SharedStore::enqueue_sync_event(const SyncEventInput& input) {
    const std::string now = clock().utc_now();
    const std::string source_device = sync_event_rows::source_device_of(input, *this);
    SQLite::Database db = connect();
    return sync_event_rows::insert(db, input, source_device, now);
}

// Unlike pending_for_push this keeps plain row order, so applied events take up places in the
// limit just as local changes do.
Json SharedStore::list_pending_sync_events(const std::string& user_id, std::int64_t limit) const {
    SQLite::Database db = connect();
    // SQLite reads a negative LIMIT as no limit at all.
    SQLite::Statement query(db,
                            "SELECT * FROM sync_events WHERE user_id = ?1 AND pushed = 0 "
                            "ORDER BY id ASC LIMIT ?2");
    query.bind(1, user_id);
    query.bind(2, static_cast<int64_t>(limit));
    return all_rows(query);
}

void SharedStore::mark_sync_event_sent(std::int64_t row_id) {
    SQLite::Database db = connect();
    sync_event_rows::set_sent(db, {row_id});
}

void SharedStore::increment_sync_event_retry(std::int64_t row_id, const std::string& err) {
    SQLite::Database db = connect();
    sync_event_rows::add_retry(db, row_id, err);
}

// Does nothing for an absent or empty event id, without opening the database.
void SharedStore::mark_sync_event_applied(const std::optional<std::string>& event_id) {
    if (!present(event_id)) {
        return;
    }
    const std::string now = clock().utc_now();
    SQLite::Database db = connect();
    sync_event_rows::set_applied(db, *event_id, now);
}

std::int64_t SharedStore::get_entity_version(const std::optional<std::string>& entity_type,
                                             const std::optional<std::string>& entity_id) const {
    // Trimmed here so that blank input and unknown types are turned away before a connection is
    // made; entity_version trims again for callers that use it directly.
    const std::string type = unicode::trim(entity_type.value_or(""));
    const std::string id = unicode::trim(entity_id.value_or(""));
    if (type.empty() || id.empty() || !sync_entity_of(type)) {
        // Nothing to look up: the database is not opened.
        return 0;
    }
    SQLite::Database db = connect();
    return sync_event_rows::entity_version(db, type, id);
}

}  // namespace orva
