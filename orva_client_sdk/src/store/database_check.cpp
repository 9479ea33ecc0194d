#include "store/database_check.h"

#include <exception>
#include <set>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/shared_store.h"
#include "store/db_connection.h"

namespace orva {

namespace {

std::optional<std::string> check(SQLite::Database& db) {
    // SQLite returns a single row "ok" for a sound file and otherwise one row per problem; only
    // the first row is read, so the message names one problem.
    const std::string integrity = db.execAndGet("PRAGMA integrity_check").getString();
    if (integrity != "ok") {
        return "it fails the integrity check (" + integrity + ")";
    }
    // An empty file opens as a valid database without tables and passes the check above, so this
    // step is what rejects it.
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    std::set<std::string> present;
    while (query.executeStep()) {
        present.insert(query.getColumn(0).getString());
    }
    std::string missing;
    for (const std::string& table : REQUIRED_CORE_TABLES) {
        if (!present.contains(table)) {
            missing += (missing.empty() ? "" : ", ") + table;
        }
    }
    if (!missing.empty()) {
        return "it lacks the store's tables " + missing;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> database_problem(const std::filesystem::path& db_path) {
    try {
        SQLite::Database db = open_read_only(db_path, store_busy_timeout);
        // Running the check inside the try turns a failure in its queries, such as a file that is
        // not a database, into a returned reason too.
        return check(db);
    } catch (const std::exception& error) {
        return std::string("it does not open as a database (") + error.what() + ")";
    }
}

}  // namespace orva
