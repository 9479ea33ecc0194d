#pragma once

// Opening SQLite connections with the settings that the store's users agree on.

#include <chrono>
#include <filesystem>

#include <SQLiteCpp/Database.h>

namespace orva {

// Busy time-outs: how long a statement waits for a lock that another connection holds.
inline constexpr std::chrono::milliseconds store_busy_timeout{30000};
inline constexpr std::chrono::milliseconds migration_busy_timeout{60000};

enum class ForeignKeys { off, on };

// Opens (creating when missing) `db_path` for reading and writing, with `busy_timeout` and
// foreign-key enforcement as asked. The journal stays SQLite's rollback journal. Throws
// SQLite::Exception naming the file when it cannot be opened.
SQLite::Database open_connection(const std::filesystem::path& db_path,
                                 std::chrono::milliseconds busy_timeout,
                                 ForeignKeys foreign_keys = ForeignKeys::on);

// Opens the existing `db_path` for reading and writing as open_connection does, but creates
// nothing: a missing file throws SQLite::Exception naming it.
SQLite::Database open_existing(const std::filesystem::path& db_path,
                               std::chrono::milliseconds busy_timeout,
                               ForeignKeys foreign_keys = ForeignKeys::on);

// Opens an existing database file for reading only, without foreign-key enforcement (the
// previous layout's files). Throws SQLite::Exception when it cannot be opened.
SQLite::Database open_read_only(const std::filesystem::path& db_path,
                                std::chrono::milliseconds busy_timeout);

}  // namespace orva
