#pragma once

// Running a migration script as SQLite's multi-statement execution does, one statement after
// another, with room for the runner's own record inside the script's transaction: a file that
// ends in COMMIT gets its `schema_migrations` row in that same commit rather than one of its
// own, so a new database costs one wait for the disk per file.

#include <functional>
#include <string_view>

#include <SQLiteCpp/Database.h>

namespace orva {

// Runs every statement of `script` on `db`. When the script's last statement is a COMMIT (or
// END) of a transaction that is open at that point, `before_commit` runs just before it,
// inside that transaction. Returns whether it ran. Throws SQLite::Exception with SQLite's
// message when a statement fails (or what `before_commit` throws); the statements before it
// stay, and a transaction left open is the caller's to roll back.
bool run_migration_script(SQLite::Database& db, std::string_view script,
                          const std::function<void()>& before_commit);

}  // namespace orva
