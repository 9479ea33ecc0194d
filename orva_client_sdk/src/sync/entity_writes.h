#pragma once

// The entity writes of applied remote events and the conflict record of an older one, on a
// connection that the caller holds inside its transaction.

#include <cstdint>
#include <string>

#include <SQLiteCpp/Database.h>

#include "orva_core/json_text.h"

namespace orva::entity_writes {

// Replaces the workflow definition, vault or vault page with the payload's fields, carrying
// `created_at` over; updates an existing artifact. Other entity types write nothing.
void upsert(SQLite::Database& db, const std::string& entity_type, const std::string& entity_id,
            const Json& payload, std::int64_t version, const std::string& device_id,
            const std::string& now);

// Sets `deleted` and `updated_at` on the row of one of the four entity types.
void soft_delete(SQLite::Database& db, const std::string& entity_type, const std::string& entity_id,
                 const std::string& now);

struct Conflict {
    std::string user_id;
    std::string entity_type;
    std::string entity_id;
    std::int64_t local_version = 0;
    std::int64_t remote_version = 0;
    Json remote_payload;
};

// Inserts one open "modify_modify" record with a new UUID v4 and no local payload.
void insert_conflict(SQLite::Database& db, const Conflict& conflict, const std::string& now);

}  // namespace orva::entity_writes
