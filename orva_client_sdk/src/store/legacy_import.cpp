#include "store/legacy_import.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/store/migration_state.h"
#include "orva_client_sdk/store/store_paths.h"
#include "store/db_connection.h"
#include "store/legacy_database.h"
#include "store/legacy_import_steps.h"

namespace orva {
namespace {

// The import is one large transaction; a page cache that holds it keeps SQLite from spilling
// and re-reading pages half-way (the cache only grows as far as the import needs).
constexpr const char* import_cache_size = "PRAGMA cache_size = -65536";
constexpr const char* imported_flag = "legacy_import_v1";
constexpr const char* imported_at = "legacy_import_at";
constexpr const char* old_db_locked = "legacy_db_locked";

// The fall-back rule: absent, null, false, zero and empty values do not count.
bool holds_true_value(const Json& state, const char* key) {
    const auto found = state.find(key);
    if (found == state.end() || found->is_null()) {
        return false;
    }
    if (found->is_boolean()) {
        return found->get<bool>();
    }
    if (found->is_number()) {
        return found->get<double>() != 0.0;
    }
    if (found->is_string()) {
        return !found->get_ref<const std::string&>().empty();
    }
    if (found->is_array() || found->is_object()) {
        return !found->empty();
    }
    return true;
}

Json skipped(const char* reason) {
    return Json{{"status", "skipped"}, {"reason", reason}};
}

bool already_imported(const std::filesystem::path& config_dir) {
    return holds_true_value(read_migration_state(config_dir), imported_flag);
}

// Puts the state back after a commit that failed, so that the next run imports again. The
// commit's error is the one to report; a failure here would only hide it.
void restore_state(const std::filesystem::path& config_dir, const Json& state) {
    try {
        write_migration_state(config_dir, state);
    } catch (const std::exception&) {
    }
}

}  // namespace

Json import_legacy_if_needed(const std::filesystem::path& config_dir, const Clock& clock) {
    get_data_dir(config_dir);
    if (already_imported(config_dir)) {
        return skipped("already_imported");
    }
    const std::filesystem::path db_path = get_db_path(config_dir);
    std::error_code error;
    if (!std::filesystem::exists(db_path, error)) {
        return skipped("no_db");
    }

    Json report{
        {"projects", 0}, {"conversations", 0}, {"messages", 0}, {"sync_events", 0}, {"modules", 0}};
    SQLite::Database db = open_connection(db_path, store_busy_timeout, ForeignKeys::on);
    db.exec(import_cache_size);
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The state is read again, and the flag written, while this transaction holds the write
    // lock: a second process that starts at the same moment waits for the lock and then finds
    // the flag set, instead of queueing every old sync event a second time.
    const Json state = read_migration_state(config_dir);
    if (holds_true_value(state, imported_flag)) {
        return skipped("already_imported");
    }
    try {
        legacy::_import_projects(config_dir, db, report, clock);
        legacy::_import_conversations(config_dir, db, report, clock);
        legacy::_import_sync_cache(config_dir, db, report, clock);
        legacy::_import_modules_registry(config_dir, db, report, clock);
    } catch (const legacy::LegacyDatabaseBusy& e) {
        // Another process holds an old database: nothing is recorded, so that the next run
        // imports everything, that file included. The transaction rolls back on return.
        Json busy = skipped(old_db_locked);
        busy["detail"] = e.what();
        return busy;
    }

    Json marked = state;
    marked[imported_flag] = true;
    marked[imported_at] = clock.utc_now();
    write_migration_state(config_dir, marked);
    try {
        transaction.commit();
    } catch (const std::exception&) {
        restore_state(config_dir, state);
        throw;
    }

    report["status"] = "ok";
    return report;
}

}  // namespace orva
