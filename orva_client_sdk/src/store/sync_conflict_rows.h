#pragma once

// The conflict records of the sync engine, on a connection that the caller holds.

#include <cstdint>
#include <string>

#include <SQLiteCpp/Database.h>

#include "orva_core/json_text.h"

namespace orva::sync_conflict_rows {

struct Conflict {
    std::string user_id;
    std::string entity_type;
    std::string entity_id;
    std::int64_t local_version = 0;
    std::int64_t remote_version = 0;
    Json remote_payload;
};

// Inserts one open "modify_modify" record with a new UUID v4 and no local payload.
void insert(SQLite::Database& db, const Conflict& conflict, const std::string& now);

}  // namespace orva::sync_conflict_rows
