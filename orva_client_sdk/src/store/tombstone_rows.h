#pragma once

// The tombstones of deleted entities: one row per delete event, so that a change older than
// the delete, arriving later, does not bring the entity back. A tombstone carries the delete's
// event id; the version is that event's in the queue.

#include <cstdint>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

namespace orva::tombstone_rows {

struct Tombstone {
    std::string user_id;
    std::string entity_type;
    std::string entity_id;
    std::string deleted_device_id;
    std::string event_id;
};

// Inserts a tombstone with a new UUID v4, deleted at `now`.
void insert(SQLite::Database& db, const Tombstone& tombstone, const std::string& now);

// The highest version among the queued delete events that tombstones of the entity name, under
// any of `entity_types`; 0 when there is none.
std::int64_t deleted_version(SQLite::Database& db, const std::vector<std::string>& entity_types,
                             const std::string& entity_id);

}  // namespace orva::tombstone_rows
