/*
 * Opens SQLite connections through one helper that applies the busy time-out and, on request,
 * foreign-key enforcement; the open flags decide whether a missing file is created.
 */
#include "store/db_connection.h"

#include "orva_core/path_forms.h"

namespace orva {

namespace {

SQLite::Database open_with(const std::filesystem::path& db_path, int flags,
                           std::chrono::milliseconds busy_timeout, ForeignKeys foreign_keys) {
    SQLite::Database db(paths::utf8(db_path), flags, static_cast<int>(busy_timeout.count()));
    // SQLite keeps this setting per connection, not in the file, and ignores a change inside a
    // transaction, so it is made here before the caller can begin one.
    if (foreign_keys == ForeignKeys::on) {
        db.exec("PRAGMA foreign_keys = ON");
    }
    return db;
}

}  // namespace

SQLite::Database open_connection(const std::filesystem::path& db_path,
                                 std::chrono::milliseconds busy_timeout, ForeignKeys foreign_keys) {
    return open_with(db_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busy_timeout,
                     foreign_keys);
}

SQLite::Database open_existing(const std::filesystem::path& db_path,
                               std::chrono::milliseconds busy_timeout, ForeignKeys foreign_keys) {
    // Without OPEN_CREATE a missing file is an error, so a mistyped path does not leave an empty
    // database behind.
    return open_with(db_path, SQLite::OPEN_READWRITE, busy_timeout, foreign_keys);
}

SQLite::Database open_read_only(const std::filesystem::path& db_path,
                                std::chrono::milliseconds busy_timeout) {
    return SQLite::Database(paths::utf8(db_path), SQLite::OPEN_READONLY,
                            static_cast<int>(busy_timeout.count()));
}

}  // namespace orva
