// Reading the migration lock row, for a person who wants to know why migrations are skipped.

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "store/db_connection.h"
#include "store/sql_rows.h"

namespace orva {

Json read_migration_lock(const std::filesystem::path& config_dir) {
    const std::filesystem::path db_path = config_dir / data_dir_name / db_file_name;
    std::error_code error;
    if (!std::filesystem::exists(db_path, error)) {
        return nullptr;
    }
    SQLite::Database db = open_read_only(db_path, store_busy_timeout);
    if (!db.tableExists("migration_lock")) {
        return nullptr;
    }
    SQLite::Statement query(db,
                            "SELECT locked_by_process, locked_at FROM migration_lock "
                            "WHERE id = 'singleton'");
    if (!query.executeStep()) {
        return nullptr;
    }
    return row_map(query);
}

}  // namespace orva
