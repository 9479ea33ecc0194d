#include "store/database_copy.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "orva_core/path_forms.h"
#include "store/db_connection.h"

namespace orva {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds lock_retry_pause{20};

[[noreturn]] void fail(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::string& why) {
    throw std::runtime_error("cannot copy the database " + paths::utf8(from) + " to " +
                             paths::utf8(to) + ": " + why);
}

}  // namespace

void copy_database(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Read-write, so that a journal left by a crashed writer is rolled back, not copied.
    SQLite::Database source = open_connection(from, store_busy_timeout, ForeignKeys::off);
    SQLite::Database destination = open_connection(to, store_busy_timeout, ForeignKeys::off);
    sqlite3_backup* backup =
        sqlite3_backup_init(destination.getHandle(), "main", source.getHandle(), "main");
    if (backup == nullptr) {
        fail(from, to, sqlite3_errmsg(destination.getHandle()));
    }
    const auto deadline = Clock::now() + store_busy_timeout;
    int status = SQLITE_OK;
    // All pages in one step; a lock held elsewhere is waited out, up to the busy time-out.
    for (;;) {
        status = sqlite3_backup_step(backup, -1);
        const bool locked = status == SQLITE_BUSY || status == SQLITE_LOCKED;
        if (!locked || Clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(lock_retry_pause);
    }
    sqlite3_backup_finish(backup);
    if (status != SQLITE_DONE) {
        fail(from, to, sqlite3_errstr(status));
    }
}

}  // namespace orva
