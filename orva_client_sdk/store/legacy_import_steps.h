#pragma once

// The four sources of the legacy import. Each reads one old file of `config_dir`, writes into
// the shared database through `db` (inside the import's one transaction) and raises its counts
// in `report`. A missing, unreadable or wrong-kind file contributes nothing; a failed write to
// the shared database throws and ends the whole import.

#include <filesystem>
#include <string>

#include "orva_client_sdk/core/json_text.h"

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace orva::legacy {

void _import_projects(const std::filesystem::path& config_dir, SQLite::Database& db, Json& report);
void _import_conversations(const std::filesystem::path& config_dir, SQLite::Database& db,
                           Json& report);
void _import_sync_cache(const std::filesystem::path& config_dir, SQLite::Database& db,
                        Json& report);
void _import_modules_registry(const std::filesystem::path& config_dir, SQLite::Database& db,
                              Json& report);

// True when `lookup` (a query on one `id` parameter) finds a row for `id`. The sources look
// first and then insert one row with VALUES: an INSERT ... SELECT would make SQLite keep a
// statement journal for every row, which slows a large import several times over.
bool row_exists(SQLite::Statement& lookup, const std::string& id);

// Raises the integer member `key` of `report` by `amount`.
void add_count(Json& report, const char* key, long long amount = 1);

}  // namespace orva::legacy
