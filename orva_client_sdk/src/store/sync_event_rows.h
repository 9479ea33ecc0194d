#pragma once

// The queue and entity-version statements of the shared store on a connection that the caller
// holds, so that a caller can run several of them in one transaction. SharedStore's queue
// operations are these, each on a connection and transaction of its own.

#include <cstdint>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/json_text.h"

namespace orva::sync_event_rows {

// The first row with this event id, every column, or null. `event_id` must not be empty.
Json find(SQLite::Database& db, const std::string& event_id);

// The source device id that the queue records for `input`: the given one, or this device's
// (SharedStore::get_or_create_device_id) when none or an empty one is given.
std::string source_device_of(const SyncEventInput& input, const SharedStore& store);

// Inserts the event in insert-or-ignore mode with `source_device_id` (already resolved:
// source_device_of) and returns its row id, or 0 when the row was ignored.
std::int64_t insert(SQLite::Database& db, const SyncEventInput& input,
                    const std::string& source_device_id, const std::string& now);

// Sets `applied` and `applied_at` on the row with this event id.
void set_applied(SQLite::Database& db, const std::string& event_id, const std::string& now);

// Sets `pushed` on each of the rows.
void set_sent(SQLite::Database& db, const std::vector<std::int64_t>& row_ids);

// Raises `retry_count` of the row by one (null counting as 0) and keeps the first 2000
// characters of `err` as its `last_error`.
void add_retry(SQLite::Database& db, std::int64_t row_id, const std::string& err);

// The pending rows of `user_id` for a push, at most `limit` (negative: all): the changes made
// here first, then the applied remote events that go back out, each oldest first.
Json pending_for_push(SQLite::Database& db, const std::string& user_id, std::int64_t limit);

// Every row of every user with `pushed` 0, every column, oldest first.
Json all_pending(SQLite::Database& db);

struct QueueCounts {
    std::int64_t pending = 0;
    std::int64_t total = 0;
};
// The rows with `pushed` 0 and all rows, of every user, read in one transaction.
QueueCounts counts(SQLite::Database& db);

// The newest row of the entity at `version`, under any of `entity_types`, or null: the event
// that brought the entity to that version here.
Json latest_at_version(SQLite::Database& db, const std::vector<std::string>& entity_types,
                       const std::string& entity_id, std::int64_t version);

// The entity version of SharedStore::get_entity_version, on trimmed type and id.
std::int64_t entity_version(SQLite::Database& db, const std::string& entity_type,
                            const std::string& entity_id);

}  // namespace orva::sync_event_rows
