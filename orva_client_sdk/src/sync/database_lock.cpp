/*
 * Recognises SQLite's lock failures by error code, not by message text, and words the error that
 * reports one.
 */
#include "sync/database_lock.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

namespace orva::database_lock {

bool is_lock_failure(const std::exception& failure) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&failure);
    if (sqlite == nullptr) {
        return false;
    }
    // Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
    // which is SQLITE_BUSY.
    const int primary = sqlite->getErrorCode() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string message(const std::string& what_stopped, const std::string& db_path,
                    const std::exception& failure) {
    return what_stopped + ": the shared database " + db_path +
           " is locked by another program past the busy time-out (" + failure.what() + ")";
}

}  // namespace orva::database_lock
