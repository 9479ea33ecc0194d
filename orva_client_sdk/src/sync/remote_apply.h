#pragma once

// How one remote event meets the local state, inside the pull's transaction: already known,
// older than the entity (a delete counting with its version), a different change of the same
// version from another device, or applied.

#include <cstdint>
#include <optional>
#include <string>

#include <SQLiteCpp/Database.h>

#include "orva_client_sdk/sync/entity_writers.h"
#include "orva_core/json_text.h"

namespace orva {
class SharedStore;
}

namespace orva::remote_apply {

// What the events of one pull share.
struct PullScope {
    SQLite::Database& db;
    const SharedStore& store;
    const SyncEntityWriters& writers;
    const std::string& user_id;
    const std::string& device_id;
    // This device's id as the queue records it for events without a source (read once).
    std::optional<std::string> queue_device_id;
};

// "delete" and "tombstone" remove the entity; every other operation upserts it.
bool is_delete(const std::string& operation);

// Applies one remote event: true when applied or already known, false when it met a conflict
// (a conflict record is written; the local side may still win). Throws, leaving the caller to
// roll the event's writes back, on an event that is not an object, names no entity, has a
// version that is not an integer, and on database failures.
bool apply_remote_event(PullScope& scope, const Json& event);

}  // namespace orva::remote_apply
