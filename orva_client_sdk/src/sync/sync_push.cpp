// The push: every pending event of this user goes to the cloud service in a request of its
// own, and its row records either the acceptance or the failed attempt.

#include <chrono>
#include <exception>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cloud/cloud_reply.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_value.h"
#include "store/sync_event_rows.h"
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

// Counts a failed attempt on the row. When even that write fails (the database is locked past
// its busy time-out), the event simply stays pending and the push goes on with the next one.
void record_failed_attempt(SharedStore& store, std::int64_t row_id, const char* error) {
    if (row_id == 0) {
        return;
    }
    try {
        store.increment_sync_event_retry(row_id, error);
    } catch (const std::exception&) {
        // Nothing to record it in; the next push tries the event again.
    }
}

// Accepted rows are marked sent together, at most `flush_interval` after the first of them was
// accepted: a commit of its own per event waits for the disk and costs many times the
// event's request. Should the process end before the mark, those rows stay pending and go out
// again under the same event ids, a repeat that the event id makes recognisable.
class SentMarks {
public:
    explicit SentMarks(SharedStore& store) : store_(store) {}

    void add(std::int64_t row_id) {
        if (row_ids_.empty()) {
            first_ = Clock::now();
        }
        row_ids_.push_back(row_id);
    }

    bool due() const { return !row_ids_.empty() && Clock::now() - first_ >= flush_interval; }

    // Marks the rows sent in one transaction and returns how many. When that fails, each row
    // counts a failed attempt instead and stays pending.
    std::int64_t flush() {
        std::vector<std::int64_t> row_ids = std::move(row_ids_);
        row_ids_.clear();
        if (row_ids.empty()) {
            return 0;
        }
        try {
            SQLite::Database db = store_.connect();
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            sync_event_rows::set_sent(db, row_ids);
            transaction.commit();
            return static_cast<std::int64_t>(row_ids.size());
        } catch (const std::exception& failure) {
            for (const std::int64_t row_id : row_ids) {
                record_failed_attempt(store_, row_id, failure.what());
            }
            return 0;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds flush_interval{250};

    SharedStore& store_;
    std::vector<std::int64_t> row_ids_;
    Clock::time_point first_;
};

}  // namespace

Json SyncEngine::_push_events_now(std::int64_t limit) const {
    const Json pending = store_->list_pending_sync_events(user_id_, limit);
    const std::string url = server_url_ + cloud::sync_push_path;
    // One connection for the whole run: the requests stay one per event, but need no new
    // connection each.
    http::Session session;
    SentMarks marks(*store_);
    std::int64_t sent = 0;
    for (const Json& row : pending) {
        const Json& id = json_value::member(row, "id");
        const std::int64_t row_id = id.is_null() ? 0 : id.get<std::int64_t>();
        try {
            Json body = Json::object();
            body["device_id"] = device_id_;
            body["events"] = Json::array({outgoing_event(row, device_id_)});
            const http::Response reply = session.post_json(url, body, _headers(), request_timeout_);
            cloud_reply::require_accepted(reply, url);
            marks.add(row_id);
        } catch (const std::exception& failure) {
            record_failed_attempt(*store_, row_id, failure.what());
        }
        if (marks.due()) {
            sent += marks.flush();
        }
    }
    sent += marks.flush();
    Json result = Json::object();
    result["status"] = "ok";
    result["sent"] = sent;
    result["total"] = pending.size();
    return result;
}

}  // namespace orva
