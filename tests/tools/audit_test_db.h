#pragma once

// Looking into the audit log's database from a test, on a connection of its own.

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

#include "orva_client_sdk/core/path_forms.h"

namespace orva::test {

inline SQLite::Database open_db(const std::filesystem::path& db_path) {
    return SQLite::Database(paths::utf8(db_path), SQLite::OPEN_READWRITE, 5000);
}

// How many schema objects of `type` ("table", "index") are called `name`.
inline int schema_count(const std::filesystem::path& db_path, const std::string& type,
                        const std::string& name) {
    SQLite::Database db = open_db(db_path);
    SQLite::Statement query(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = ? AND name = ?");
    query.bind(1, type);
    query.bind(2, name);
    query.executeStep();
    return query.getColumn(0).getInt();
}

inline int row_count(const std::filesystem::path& db_path) {
    SQLite::Database db = open_db(db_path);
    return db.execAndGet("SELECT COUNT(*) FROM audit_log_v522").getInt();
}

}  // namespace orva::test
