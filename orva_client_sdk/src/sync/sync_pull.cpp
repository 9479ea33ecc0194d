// The pull: remote events from the cloud service, applied here in one transaction with a
// savepoint per event, and kept in the local queue under their own event ids.

#include <exception>
#include <stdexcept>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cloud/cloud_reply.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/path_forms.h"
#include "store/savepoint.h"
#include "sync/database_lock.h"
#include "sync/remote_apply.h"
#include "sync/remote_events.h"
#include "sync/sync_headers.h"

namespace orva {
namespace {

Json pull_error(const std::string& message) {
    Json result = Json::object();
    result["status"] = "error";
    result["message"] = message;
    result["applied"] = 0;
    result["conflicts"] = 0;
    result["total"] = 0;
    return result;
}

struct Counts {
    std::int64_t applied = 0;
    std::int64_t conflicts = 0;
};

Json pull_result(const Counts& counts, std::size_t total) {
    Json result = Json::object();
    result["status"] = "ok";
    result["applied"] = counts.applied;
    result["conflicts"] = counts.conflicts;
    result["total"] = total;
    return result;
}

// Applies the slots in one transaction. Throws database_lock::Locked, with every write rolled back,
// when the database is locked by another program.
Counts apply_all(const std::vector<remote_events::Slot>& slots, std::size_t count,
                 remote_apply::PullScope& scope, const std::string& db_path) {
    SQLite::Database& db = scope.db;
    Counts counts;
    try {
        // IMMEDIATE takes the write lock first, so a busy database is waited for once, within
        // the busy time-out, instead of failing at the first write.
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        for (std::size_t i = 0; i < count; ++i) {
            bool ok = false;
            if (slots[i]) {
                Savepoint savepoint(db, "remote_event");
                try {
                    ok = remote_apply::apply_remote_event(scope, *slots[i]);
                    savepoint.release();
                } catch (const std::exception& failure) {
                    if (database_lock::is_lock_failure(failure)) {
                        throw;
                    }
                    // A broken event or a failing write counts as a conflict; the next pull
                    // meets the event again, since it did not reach the queue.
                    ok = false;
                }
            }
            ++(ok ? counts.applied : counts.conflicts);
        }
        transaction.commit();
    } catch (const std::exception& failure) {
        if (database_lock::is_lock_failure(failure)) {
            throw database_lock::Locked(
                database_lock::message("the pull applied nothing", db_path, failure));
        }
        throw;
    }
    return counts;
}

}  // namespace

Json SyncEngine::_pull_and_apply_now(const PullOptions& options) const {
    const std::string url = server_url_ + cloud::sync_pull_path;
    std::vector<remote_events::Slot> slots;
    try {
        Json body = Json::object();
        body["device_id"] = device_id_;
        if (options.since_event_id) {
            body["since_event_id"] = *options.since_event_id;
        }
        const http::Response reply = http::post_json(url, body, _headers(*this), request_timeout_);
        cloud_reply::require_accepted(reply, url);
        slots = remote_events::read(reply.body, url);
    } catch (const std::exception& failure) {
        return pull_error(failure.what());
    }
    // A negative limit applies every event, as a negative limit lists every pending one.
    const std::size_t count = options.limit < 0
                                  ? slots.size()
                                  : std::min(slots.size(), static_cast<std::size_t>(options.limit));
    Counts counts;
    if (count == 0) {
        // Nothing to apply: the write lock is not taken, so a held database costs nothing.
        return pull_result(counts, slots.size());
    }
    try {
        SQLite::Database db = store_->connect();
        remote_apply::PullScope scope{db, *store_, *writers_, user_id_, device_id_, std::nullopt};
        counts = apply_all(slots, count, scope, paths::utf8(store_->db_path()));
    } catch (const std::exception& failure) {
        // The database could not be opened, locked or committed: nothing was applied.
        return pull_error(failure.what());
    }
    return pull_result(counts, slots.size());
}

}  // namespace orva
