#include "orva_client_sdk/store/migration_runner.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/VariadicBind.h>
#include <sqlite3.h>

#include "orva_core/file_copy.h"
#include "orva_core/path_forms.h"
#include "orva_core/process_id.h"
#include "orva_core/stop_signals.h"
#include "orva_core/text_file.h"
#include "orva_core/uuid.h"
#include "store/db_connection.h"
#include "store/migration_script.h"
#include "store/migrations_folder.h"

namespace orva {

namespace {

namespace fs = std::filesystem;

// The previous layout's files, copied in this order by the first-creation backup.
constexpr std::array<const char*, 6> legacy_file_names = {
    "projects.json",         "conversations.db",        "sync_cache.db",
    "modules_registry.json", "local_bridge_token.json", "auth_tokens.json"};

// "<pid>-<8 hex digits>": who holds the lock, for a person looking at the row.
std::string lock_owner_text() {
    std::string hex = uuid::v4();
    hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
    return std::to_string(current_process_id()) + "-" + hex.substr(0, 8);
}

fs::path _backup_legacy_files(const fs::path& config_dir, const Clock& clock) {
    const fs::path folder = config_dir / "backup" / ("before_v5.2_" + clock.compact_utc_now());
    fs::create_directories(folder);
    for (const char* name : legacy_file_names) {
        const fs::path source = config_dir / name;
        std::error_code ignored;
        // A folder (or anything else that is not a file) under one of these names is not one
        // of the old files; copying it would fail every run and leave a backup behind each time.
        if (fs::is_regular_file(source, ignored)) {
            copy_file_keeping_times(source, folder / name);
        }
    }
    return folder;
}

bool _needs_bootstrap(const SQLite::Database& db) {
    return !db.tableExists("schema_migrations");
}

// The names matching "*.sql" directly in `folder`, sorted as text. Subfolders named like a
// migration are listed too and passed over when applied. Hidden names do not match, as in
// the shell's pattern.
std::vector<std::string> _list_pending_migrations(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error)) {
        return names;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = paths::utf8(entry.path().filename());
        if (!name.starts_with('.') && paths::name_ends_with(name, ".sql")) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "001_initial.sql" -> "001_initial": every ".sql" in the name goes.
std::string migration_version(std::string name) {
    for (std::size_t at = name.find(".sql"); at != std::string::npos; at = name.find(".sql")) {
        name.erase(at, 4);
    }
    return name;
}

bool in_transaction(const SQLite::Database& db) {
    return sqlite3_get_autocommit(db.getHandle()) == 0;
}

// Takes the lock row; false when another run holds it.
bool _acquire_lock(SQLite::Database& db, const Clock& clock) {
    db.exec(
        "CREATE TABLE IF NOT EXISTS migration_lock ("
        "id TEXT PRIMARY KEY, locked_by_process TEXT, locked_at TEXT)");
    SQLite::Statement insert(
        db, "INSERT INTO migration_lock (id, locked_by_process, locked_at) VALUES (?, ?, ?)");
    SQLite::bind(insert, "singleton", lock_owner_text(), clock.utc_now());
    try {
        insert.exec();
    } catch (const SQLite::Exception& e) {
        // The primary code, whether or not the connection reports extended codes.
        if ((e.getErrorCode() & 0xff) == SQLITE_CONSTRAINT) {
            return false;
        }
        throw;
    }
    return true;
}

// Gives the lock back whoever took it. Nothing leaves this: a row that stays behind only
// makes later runs skip, which they report.
void _release_lock(SQLite::Database& db) noexcept {
    try {
        SQLite::Statement remove(db, "DELETE FROM migration_lock WHERE id = ?");
        remove.bind(1, "singleton");
        remove.exec();
    } catch (const std::exception&) {
        try {
            if (in_transaction(db)) {
                db.exec("ROLLBACK");
            }
        } catch (const std::exception&) {
        }
    }
}

// Releases the lock however the run ends.
class LockHold {
public:
    explicit LockHold(SQLite::Database& db) : db_(db) {}
    ~LockHold() { _release_lock(db_); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    SQLite::Database& db_;
};

// While it lives, a statement on the connection stops (SQLITE_INTERRUPT) once SIGINT or
// SIGTERM has arrived, so that a long script does not keep the process, and the lock, alive.
// It must end before the lock is released, or the release would be stopped too.
class InterruptOnStop {
public:
    explicit InterruptOnStop(SQLite::Database& db) : db_(db) {
        sqlite3_progress_handler(db_.getHandle(), progress_steps, stop, nullptr);
    }
    ~InterruptOnStop() { sqlite3_progress_handler(db_.getHandle(), 0, nullptr, nullptr); }
    InterruptOnStop(const InterruptOnStop&) = delete;
    InterruptOnStop& operator=(const InterruptOnStop&) = delete;

private:
    static constexpr int progress_steps = 1000;  // virtual-machine steps between two looks
    static int stop(void*) { return stop_requested() ? 1 : 0; }
    SQLite::Database& db_;
};

// True when `schema_migrations` records `version`; a failing query (no such table yet)
// counts as not applied.
bool _is_applied(SQLite::Database& db, const std::string& version) {
    try {
        SQLite::Statement query(db, "SELECT 1 FROM schema_migrations WHERE version = ? LIMIT 1");
        query.bind(1, version);
        return query.executeStep();
    } catch (const SQLite::Exception&) {
        return false;
    }
}

void _mark_applied(SQLite::Database& db, const std::string& version, const Clock& clock) {
    SQLite::Statement insert(
        db, "INSERT OR REPLACE INTO schema_migrations (version, applied_at) VALUES (?, ?)");
    insert.bind(1, version);
    insert.bind(2, clock.utc_now());
    insert.exec();
}

// A file's own transaction also records its version (unless the script did) before its
// COMMIT, so that the record costs no commit of its own.
void record_in_script_transaction(SQLite::Database& db, const std::string& version,
                                  const Clock& clock) {
    if (!_is_applied(db, version)) {
        _mark_applied(db, version, clock);
    }
}

// Runs the whole script as SQLite's multi-statement execution does. The script decides
// about its own transactions; one that it leaves open after a failure is rolled back.
void _apply_sql_file(SQLite::Database& db, const fs::path& file, const std::string& version,
                     const Clock& clock) {
    const std::string script = text_file::read_text_strict(file);
    if (in_transaction(db)) {
        db.exec("COMMIT");
    }
    try {
        run_migration_script(db, script, [&] { record_in_script_transaction(db, version, clock); });
    } catch (const SQLite::Exception& e) {
        if (in_transaction(db)) {
            db.exec("ROLLBACK");
        }
        throw std::runtime_error("migration " + paths::utf8(file) + " failed: " + e.what());
    }
}

void apply_pending(SQLite::Database& db, const fs::path& folder, Json& applied,
                   const Clock& clock) {
    for (const std::string& name : _list_pending_migrations(folder)) {
        if (stop_requested()) {
            throw std::runtime_error("the migration run was stopped by a signal");
        }
        const std::string version = migration_version(name);
        if (_is_applied(db, version)) {
            continue;
        }
        const fs::path file = folder / paths::from_utf8(name);
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            continue;
        }
        _apply_sql_file(db, file, version, clock);
        if (!_is_applied(db, version)) {
            _mark_applied(db, version, clock);
        }
        if (in_transaction(db)) {
            db.exec("COMMIT");
        }
        applied.push_back(version);
    }
}

// What a read alone can tell about a database that exists: that no migration is due (and
// whether another run holds the lock), or that the run must open it for writing.
enum class FirstLook { up_to_date, lock_held, must_run };

FirstLook first_look(const fs::path& db_path, const fs::path& folder) {
    SQLite::Database db = open_read_only(db_path, migration_busy_timeout);
    // The first run after the bootstrap creates the lock table under the lock.
    if (_needs_bootstrap(db) || !db.tableExists("migration_lock")) {
        return FirstLook::must_run;
    }
    for (const std::string& name : _list_pending_migrations(folder)) {
        std::error_code error;
        if (!_is_applied(db, migration_version(name)) &&
            fs::is_regular_file(folder / paths::from_utf8(name), error)) {
            return FirstLook::must_run;
        }
    }
    SQLite::Statement lock(db, "SELECT 1 FROM migration_lock WHERE id = 'singleton'");
    return lock.executeStep() ? FirstLook::lock_held : FirstLook::up_to_date;
}

}  // namespace

Json ensure_migrated(const fs::path& config_dir, const std::optional<fs::path>& migrations_dir,
                     const Clock& clock) {
    const fs::path db_path = get_db_path(config_dir);
    Json report = Json::object();
    report["db_path"] = paths::utf8(db_path);
    report["migrations"] = Json::array();
    report["backup"] = nullptr;

    std::error_code error;
    const bool existed = fs::exists(db_path, error);
    if (!existed) {
        // Before the file is opened, so that a failed backup leaves no database behind and
        // the next run tries again.
        _backup_legacy_files(config_dir, clock);
        report["backup"] = "created";
    }

    const fs::path folder = migrations_dir ? *migrations_dir : installed_migrations_dir();
    Json applied = Json::array();
    try {
        // Most runs find nothing to do: they read, and take the lock (two commits) only when
        // a migration is due.
        const FirstLook look = existed ? first_look(db_path, folder) : FirstLook::must_run;
        if (look == FirstLook::up_to_date) {
            return report;
        }
        if (look == FirstLook::lock_held) {
            report["skipped"] = "lock_held";
            return report;
        }
        SQLite::Database db = open_connection(db_path, migration_busy_timeout);
        if (_needs_bootstrap(db)) {
            // Nothing to serialise against yet: the files are idempotent and the first one
            // creates the tables that the lock and the records need.
            apply_pending(db, folder, applied, clock);
        } else {
            // SIGINT or SIGTERM waits until the lock is given back; a lock left by a killed
            // process stays until it is removed by hand.
            const StopSignalDeferral stop_signals;
            if (_acquire_lock(db, clock)) {
                const LockHold hold(db);
                const InterruptOnStop interrupt(db);
                apply_pending(db, folder, applied, clock);
            } else {
                report["skipped"] = "lock_held";
            }
        }
    } catch (const SQLite::Exception& e) {
        throw std::runtime_error("migrating " + paths::utf8(db_path) + ": " + e.what());
    }
    report["migrations"] = std::move(applied);
    return report;
}

}  // namespace orva
