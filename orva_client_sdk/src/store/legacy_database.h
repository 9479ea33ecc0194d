#pragma once

// Reading the previous layout's SQLite files (conversations.db, sync_cache.db). They are only
// read, and a failure to read them ends the source that reads them, so every read goes
// through here and fails with LegacyReadError, which the import tells apart from a failed
// write to the shared database.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace SQLite {
class Column;
class Database;
class Statement;
}  // namespace SQLite

namespace orva::legacy {

class LegacyReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An old database that another process holds past the busy time-out. Not a LegacyReadError:
// the file may be sound, so the import must not be recorded as done without it.
class LegacyDatabaseBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One query on an old database, read row by row.
class LegacyQuery {
public:
    LegacyQuery(std::string path_text, std::unique_ptr<SQLite::Statement> statement);
    ~LegacyQuery();
    LegacyQuery(LegacyQuery&&) noexcept;
    LegacyQuery& operator=(LegacyQuery&&) = delete;

    // Steps to the next row; false after the last. Throws LegacyReadError on failure, and
    // LegacyDatabaseBusy when the file is held past the time-out.
    bool next();

    int column_count() const;
    std::string column_name(int index) const;
    SQLite::Column column(int index) const;

private:
    std::string path_text_;
    std::unique_ptr<SQLite::Statement> statement_;
};

// A read-only connection to an old database, with a busy time-out of 5 seconds and without
// foreign-key enforcement.
class LegacyDatabase {
public:
    // Throws LegacyReadError naming the file when it cannot be opened.
    explicit LegacyDatabase(const std::filesystem::path& path);
    ~LegacyDatabase();
    LegacyDatabase(const LegacyDatabase&) = delete;
    LegacyDatabase& operator=(const LegacyDatabase&) = delete;

    // Prepares `sql`. Throws LegacyReadError naming the file on failure (a damaged or foreign
    // file, a missing table or column), LegacyDatabaseBusy when another process holds the file
    // past the time-out. The query must not outlive this object.
    LegacyQuery query(const char* sql);

private:
    std::string path_text_;
    std::unique_ptr<SQLite::Database> db_;
};

// The text form of an old value as the shared database stores it: text and blobs decoded as
// UTF-8 with invalid bytes replaced (valid text stays as it is), numbers as SQLite writes
// them; null stays null.
std::optional<std::string> text_form(const SQLite::Column& value);

// Runs one part of a source inside a savepoint of the shared database. `part` returns the
// number of rows it wrote; when it fails with LegacyReadError its writes are undone and the
// result is std::nullopt. Any other failure propagates and leaves the undoing to the import's
// transaction.
std::optional<long long> run_source_part(SQLite::Database& db,
                                         const std::function<long long()>& part);

}  // namespace orva::legacy
