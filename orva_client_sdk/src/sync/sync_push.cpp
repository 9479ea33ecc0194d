// The push: every pending event of this user goes to the cloud service in a request of its
// own, and its row records either the acceptance or the failed attempt.

#include <exception>

#include "core/json_value.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "sync/sync_values.h"

namespace orva {
namespace {

// A stored column, or `fallback` when it is absent or null.
Json column_or(const Json& row, const char* name, const Json& fallback) {
    const auto it = row.find(name);
    return it == row.end() || it->is_null() ? fallback : *it;
}

// The event as the push sends it. `payload_json` travels as the stored text, not as an object.
Json outgoing_event(const Json& row, const std::string& device_id) {
    Json event = Json::object();
    for (const char* name : {"event_id", "event_type", "entity_type", "entity_id"}) {
        event[name] = column_or(row, name, nullptr);
    }
    const Json version = column_or(row, "entity_version", nullptr);
    event["entity_version"] = json_value::is_unset(version) ? 1 : sync_values::to_version(version);
    const Json payload = column_or(row, "payload_json", nullptr);
    event["payload_json"] = json_value::is_unset(payload) ? "{}" : json_value::to_text(payload);
    const Json source = column_or(row, "source_device_id", nullptr);
    event["source_device_id"] =
        json_value::is_unset(source) ? Json(device_id) : Json(json_value::to_text(source));
    event["parent_event_id"] = column_or(row, "parent_event_id", nullptr);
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

}  // namespace

Json SyncEngine::_push_events_now(std::int64_t limit) const {
    const Json pending = store_->list_pending_sync_events(user_id_, limit);
    const std::string url = server_url_ + cloud::sync_push_path;
    // One connection for the whole run: the requests stay one per event, but need no new
    // connection each.
    http::Session session;
    std::int64_t sent = 0;
    for (const Json& row : pending) {
        const std::int64_t row_id = column_or(row, "id", 0).get<std::int64_t>();
        try {
            Json body = Json::object();
            body["device_id"] = device_id_;
            body["events"] = Json::array({outgoing_event(row, device_id_)});
            const http::Response reply = session.post_json(url, body, _headers(), request_timeout_);
            sync_values::require_accepted(reply, url);
            store_->mark_sync_event_sent(row_id);
            ++sent;
        } catch (const std::exception& failure) {
            record_failed_attempt(*store_, row_id, failure.what());
        }
    }
    Json result = Json::object();
    result["status"] = "ok";
    result["sent"] = sent;
    result["total"] = pending.size();
    return result;
}

}  // namespace orva
