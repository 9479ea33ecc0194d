#include "store/tool_run_rows.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "store/db_connection.h"

namespace orva {

void insert_tool_run_rows(const std::filesystem::path& db_path, const ToolResultRow& result_row,
                          const audit_rows::AuditRow& audit_row) {
    SQLite::Database db = open_existing(db_path, store_busy_timeout);
    db.exec("BEGIN IMMEDIATE");
    try {
        try {
            // A failing statement takes back only its own changes; the transaction stays.
            insert_tool_result(db, result_row);
        } catch (const std::exception&) {
            // A locked or foreign table must not change the audit row.
        }
        std::optional<SQLite::Exception> audit_failure;
        try {
            audit_rows::insert_row(db, audit_row);
        } catch (const SQLite::Exception& e) {
            audit_failure = e;
        }
        // An I/O error may have ended the transaction already; then there is nothing to commit.
        if (sqlite3_get_autocommit(db.getHandle()) == 0) {
            db.exec("COMMIT");
        }
        if (audit_failure) {
            throw *audit_failure;
        }
    } catch (...) {
        if (sqlite3_get_autocommit(db.getHandle()) == 0) {
            try {
                db.exec("ROLLBACK");
            } catch (const std::exception&) {
                // Closing the connection rolls back what is left.
            }
        }
        throw;
    }
}

}  // namespace orva
