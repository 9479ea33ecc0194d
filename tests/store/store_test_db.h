/*
 * Each helper that takes SQL or lists tables opens its own connection through open_db and closes
 * it on return, so no connection or lock is left behind between calls.
 */
#pragma once

// Looking into a shared database file from a test, as another application would.

#include <filesystem>
#include <set>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/core/json_text.h"
#include "store/sql_rows.h"

namespace orva::test {

inline SQLite::Database open_db(const std::filesystem::path& db_path) {
    // With OPEN_CREATE a missing file becomes a new empty database instead of an error, so a
    // mistyped path shows up later, as missing tables.
    return SQLite::Database(db_path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

inline std::set<std::string> table_names(const std::filesystem::path& db_path) {
    SQLite::Database db = open_db(db_path);
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> names;
    while (query.executeStep()) {
        names.insert(query.getColumn(0).getString());
    }
    return names;
}

inline Json query_rows(const std::filesystem::path& db_path, const std::string& sql) {
    SQLite::Database db = open_db(db_path);
    SQLite::Statement query(db, sql);
    // The rows are copied into Json before the statement and then the connection are destroyed.
    return all_rows(query);
}

inline void exec_sql(const std::filesystem::path& db_path, const std::string& sql) {
    SQLite::Database db = open_db(db_path);
    db.exec(sql);
}

}  // namespace orva::test
