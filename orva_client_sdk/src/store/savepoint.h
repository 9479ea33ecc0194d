#pragma once

// A savepoint inside the caller's transaction: released when its work is through, rolled back
// when the guard goes away first, so that a failed part leaves nothing behind and the rest of
// the transaction stays.

#include <exception>
#include <string>
#include <utility>

#include <SQLiteCpp/Database.h>

namespace orva {

class Savepoint {
public:
    // `name` is fixed text of the caller's, never outside input.
    Savepoint(SQLite::Database& db, std::string name) : db_(db), name_(std::move(name)) {
        db_.exec("SAVEPOINT " + name_);
    }
    ~Savepoint() {
        if (open_) {
            try {
                db_.exec("ROLLBACK TO " + name_);
                db_.exec("RELEASE " + name_);
            } catch (const std::exception&) {
                // The transaction around it is rolled back whole then.
            }
        }
    }
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release() {
        db_.exec("RELEASE " + name_);
        open_ = false;
    }

private:
    SQLite::Database& db_;
    std::string name_;
    bool open_ = true;
};

}  // namespace orva
