#pragma once

// Brings the shared database of a configuration directory to the current schema, and the
// readiness operation that every start runs: a migration run, then the legacy import.

#include <filesystem>
#include <optional>

#include "orva_client_sdk/store/migration_state.h"
#include "orva_client_sdk/store/store_paths.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

// Applies every migration file of `migrations_dir` that the database has not recorded yet.
// `migrations_dir` is for tests only; everyone else leaves it empty and gets the folder
// installed with the program (installed_migrations_dir()).
//
// On the first creation of the database file the previous layout's files are first copied to
// `config_dir`/backup/before_v5.2_<UTC time>. A database that already has `schema_migrations`
// is migrated under the single-row lock of `migration_lock`; when another run holds it,
// nothing is applied.
//
// Returns the migration report {"db_path", "migrations" (versions applied, in order),
// "backup" (null or "created"), and "skipped": "lock_held" only when the lock was held}.
// Throws on every other failure (backup, open, a lock wait over 60 s, a failing script); the
// lock is released and the connection closed first. The backup's name, the lock's time and
// the versions' applied_at are read from `clock`.
Json ensure_migrated(const std::filesystem::path& config_dir,
                     const std::optional<std::filesystem::path>& migrations_dir = std::nullopt,
                     const Clock& clock = Clock::system());

// The lock row of `config_dir`'s shared database as {"locked_by_process", "locked_at"}, or
// null when no run holds the lock (or there is no database or lock table yet). A row that
// stays, because a process was killed while it held the lock, makes every later run skip;
// it is removed by hand. Never creates the database; throws when it cannot be read.
Json read_migration_lock(const std::filesystem::path& config_dir);

// ensure_migrated, then import_legacy_if_needed for the same directory (also when the
// migration run was skipped for the lock). Returns {"migrate": <migration report>,
// "legacy_import": <import report>}. Errors of either step reach the caller. Both steps read
// the time from `clock`.
Json ensure_shared_store_ready(
    const std::filesystem::path& config_dir,
    const std::optional<std::filesystem::path>& migrations_dir = std::nullopt,
    const Clock& clock = Clock::system());

}  // namespace orva
