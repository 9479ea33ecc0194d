// The push: every pending event of this user goes to the cloud service in a request of its
// own, and its row records either the acceptance or the failed attempt.

#include <chrono>
#include <exception>
#include <utility>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cloud/cloud_reply.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "store/sync_event_rows.h"
#include "sync/database_lock.h"
#include "sync/sync_headers.h"
#include "sync/sync_values.h"

namespace orva {
namespace {

// The event as the push sends it. `payload_json` travels as the stored text, not as an object.
Json outgoing_event(const Json& row, const std::string& device_id) {
    Json event = Json::object();
    for (const char* name : {"event_id", "event_type", "entity_type", "entity_id"}) {
        event[name] = json_value::member(row, name);
    }
    event["entity_version"] =
        sync_values::version_or_one(json_value::member(row, "entity_version"));
    const Json& payload = json_value::member(row, "payload_json");
    event["payload_json"] = json_value::is_unset(payload) ? "{}" : json_value::to_text(payload);
    const Json& source = json_value::member(row, "source_device_id");
    event["source_device_id"] =
        json_value::is_unset(source) ? Json(device_id) : Json(json_value::to_text(source));
    event["parent_event_id"] = json_value::member(row, "parent_event_id");
    return event;
}

// The marks of a push: accepted rows become sent, refused ones count a failed attempt. They
// are written together, at most `flush_interval` after the first of them: a commit of its own
// per event waits for the disk and costs many times the event's request. Should the process
// end before the marks, those rows stay pending and go out again under the same event ids, a
// repeat that the event id makes recognisable.
class PushMarks {
public:
    PushMarks(SharedStore& store, std::string db_path)
        : store_(store), db_path_(std::move(db_path)) {}

    void sent(std::int64_t row_id) { add({row_id, std::nullopt}); }
    void failed(std::int64_t row_id, std::string error) {
        if (row_id != 0) {
            add({row_id, std::move(error)});
        }
    }

    bool due() const { return !marks_.empty() && Clock::now() - first_ >= flush_interval; }

    // Writes the marks in one transaction and returns how many rows became sent. When that
    // fails for another reason than a lock, each row counts a failed attempt on its own (an
    // accepted one with that failure) and stays pending. Throws database_lock::Locked when another
    // program holds the database: the rows stay as they were.
    std::int64_t flush() {
        std::vector<Mark> marks = std::exchange(marks_, {});
        if (marks.empty()) {
            return 0;
        }
        try {
            SQLite::Database db = store_.connect();
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            std::int64_t sent = 0;
            for (const Mark& mark : marks) {
                if (mark.error) {
                    sync_event_rows::add_retry(db, mark.row_id, *mark.error);
                } else {
                    sync_event_rows::set_sent(db, {mark.row_id});
                    ++sent;
                }
            }
            transaction.commit();
            return sent;
        } catch (const std::exception& failure) {
            stop_on_lock(failure);
            one_by_one(marks, failure.what());
            return 0;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds flush_interval{250};

    struct Mark {
        std::int64_t row_id = 0;
        std::optional<std::string> error;  // none: accepted
    };

    void add(Mark mark) {
        if (marks_.empty()) {
            first_ = Clock::now();
        }
        marks_.push_back(std::move(mark));
    }

    void stop_on_lock(const std::exception& failure) const {
        if (database_lock::is_lock_failure(failure)) {
            throw database_lock::Locked(
                database_lock::message("the push stopped", db_path_, failure));
        }
    }

    void one_by_one(const std::vector<Mark>& marks, const std::string& batch_error) {
        for (const Mark& mark : marks) {
            try {
                store_.increment_sync_event_retry(mark.row_id, mark.error.value_or(batch_error));
            } catch (const std::exception& failure) {
                // Nothing to record it in; the next push tries the event again.
                stop_on_lock(failure);
            }
        }
    }

    SharedStore& store_;
    std::string db_path_;
    std::vector<Mark> marks_;
    Clock::time_point first_;
};

Json push_result(const char* status, std::int64_t sent, std::size_t total,
                 const std::optional<std::string>& message = std::nullopt) {
    Json result = Json::object();
    result["status"] = status;
    if (message) {
        result["message"] = *message;
    }
    result["sent"] = sent;
    result["total"] = total;
    return result;
}

}  // namespace

Json SyncEngine::_push_events_now(std::int64_t limit) const {
    const Json pending = [&] {
        SQLite::Database db = store_->connect();
        return sync_event_rows::pending_for_push(db, user_id_, limit);
    }();
    const std::string url = server_url_ + cloud::sync_push_path;
    // One connection for the whole run: the requests stay one per event, but need no new
    // connection each.
    http::Session session;
    PushMarks marks(*store_, paths::utf8(store_->db_path()));
    std::int64_t sent = 0;
    try {
        for (const Json& row : pending) {
            const Json& id = json_value::member(row, "id");
            const std::int64_t row_id = id.is_number_integer() ? id.get<std::int64_t>() : 0;
            bool transport_failed = false;
            try {
                Json body = Json::object();
                body["device_id"] = device_id_;
                body["events"] = Json::array({outgoing_event(row, device_id_)});
                http::Response reply;
                try {
                    reply = session.post_json(url, body, _headers(*this), request_timeout_);
                } catch (const http::HttpError&) {
                    transport_failed = true;
                    throw;
                }
                cloud_reply::require_accepted(reply, url);
                marks.sent(row_id);
            } catch (const std::exception& failure) {
                marks.failed(row_id, failure.what());
            }
            // A service that cannot be reached now will not be reached by the next request
            // either: each would wait out its own time-out.
            if (transport_failed) {
                break;
            }
            if (marks.due()) {
                sent += marks.flush();
            }
        }
        sent += marks.flush();
    } catch (const database_lock::Locked& locked) {
        return push_result("error", sent, pending.size(), locked.what());
    }
    return push_result("ok", sent, pending.size());
}

}  // namespace orva
