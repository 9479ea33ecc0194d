#pragma once

// The four sources of the legacy import. Each reads one old file of `config_dir`, writes into
// the shared database through `db` (inside the import's one transaction) and raises its counts
// in `report`; a time that a row does not bring is read from `clock`. A missing, unreadable or
// wrong-kind file contributes nothing; a failed write to the shared database throws and ends the
// whole import.
//
// Rows that must not be doubled (projects, conversations, messages) are written with a one-row
// INSERT OR IGNORE on their primary key, the only key of those tables: the existence test and
// the insert in one statement. An INSERT ... SELECT ... WHERE NOT EXISTS would do the same but
// makes SQLite keep a statement journal for every row, which slows a large import severalfold.

#include <filesystem>

#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace SQLite {
class Database;
}  // namespace SQLite

namespace orva::legacy {

void _import_projects(const std::filesystem::path& config_dir, SQLite::Database& db, Json& report,
                      const Clock& clock);
void _import_conversations(const std::filesystem::path& config_dir, SQLite::Database& db,
                           Json& report, const Clock& clock);
void _import_sync_cache(const std::filesystem::path& config_dir, SQLite::Database& db, Json& report,
                        const Clock& clock);
void _import_modules_registry(const std::filesystem::path& config_dir, SQLite::Database& db,
                              Json& report, const Clock& clock);

// Raises the integer member `key` of `report` by `amount`.
void add_count(Json& report, const char* key, long long amount = 1);

}  // namespace orva::legacy
