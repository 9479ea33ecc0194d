#pragma once

// Telling a database held by another program from every other database failure: the sync
// engine stops at the first one instead of paying the busy time-out again for each event.

#include <exception>
#include <stdexcept>
#include <string>

namespace orva::database_lock {

// What ends a push or a pull when the database is locked; its text is message()'s.
class Locked : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True for SQLite's "database is locked" and "database table is locked" failures.
bool is_lock_failure(const std::exception& failure);

// The error text of a lock failure on the database at `db_path`, saying what stopped.
std::string message(const std::string& what_stopped, const std::string& db_path,
                    const std::exception& failure);

}  // namespace orva::database_lock
