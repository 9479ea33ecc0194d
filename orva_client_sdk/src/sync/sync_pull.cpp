// The pull: remote events from the cloud service, each applied here when it is not older than
// the local entity, and kept in the local queue under its own event id.

#include <exception>
#include <stdexcept>

#include <SQLiteCpp/SQLiteCpp.h>

#include "cloud/cloud_reply.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_value.h"
#include "orva_core/timestamp.h"
#include "store/sync_event_rows.h"
#include "sync/entity_writes.h"
#include "sync/pull_reply.h"
#include "sync/sync_values.h"

namespace orva {

Json pull_reply::remote_events(const std::string& body, const std::string& url) {
    Json reply;
    try {
        reply = json_text::parse(body);
    } catch (const JsonParseError& error) {
        throw std::runtime_error("the reply of " + url + " is not JSON: " + error.what());
    }
    if (json_value::is_unset(reply)) {
        return Json::array();
    }
    if (!reply.is_object()) {
        throw cloud_reply::not_an_object(url);
    }
    const Json& events = json_value::member(reply, "events");
    if (json_value::is_unset(events)) {
        return Json::array();
    }
    if (!events.is_array()) {
        throw std::runtime_error("the reply of " + url +
                                 " has an \"events\" value that is not a list");
    }
    return events;
}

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

// The payload of a remote event: an object as it is; any other value read as JSON text, and
// an empty object when that text is not JSON or not an object.
Json remote_payload(const Json& event) {
    const Json& value = json_value::first_set(event, {"payload_json", "payload"});
    if (value.is_object()) {
        return value;
    }
    const std::string text = value.is_null() ? std::string("{}") : json_value::to_text(value);
    Json parsed;
    if (!json_text::try_parse(text, parsed) || !parsed.is_object()) {
        return Json::object();
    }
    return parsed;
}

struct RemoteEvent {
    std::string entity_type;
    std::string entity_id;
    std::string operation;
    std::int64_t version = 1;
    Json payload = Json::object();
};
// The fields of a remote event with their fall-backs. Throws on a version that is not an
// integer.
RemoteEvent read_remote_event(const Json& event) {
    RemoteEvent remote;
    remote.entity_type = sync_values::trimmed_text(json_value::member(event, "entity_type"));
    remote.entity_id = sync_values::trimmed_text(json_value::member(event, "entity_id"));
    remote.operation =
        sync_values::trimmed_text(json_value::first_set(event, {"event_type", "operation"}));
    if (remote.operation.empty()) {
        remote.operation = "upsert";
    }
    remote.version =
        sync_values::version_or_one(json_value::first_set(event, {"entity_version", "version"}));
    remote.payload = remote_payload(event);
    return remote;
}

bool is_delete(const std::string& operation) {
    return operation == "delete" || operation == "tombstone";
}

// Keeps an applied remote event in the local queue under its own id, marked applied.
void store_queue_row(SQLite::Database& db, SharedStore& store, const std::string& user_id,
                     const Json& event, const std::string& event_id, const RemoteEvent& remote,
                     const std::string& now) {
    const std::string parent = json_value::to_text(json_value::member(event, "parent_event_id"));
    const SyncEventInput row{
        .user_id = user_id,
        .event_id = event_id,
        .event_type = remote.operation,
        .entity_type = remote.entity_type,
        .entity_id = remote.entity_id,
        .payload = remote.payload,
        .entity_version = remote.version,
        .source_device_id = json_value::member_text(event, "source_device_id"),
        .parent_event_id = parent.empty() ? std::nullopt : std::optional<std::string>(parent)};
    sync_event_rows::insert(db, row, sync_event_rows::source_device_of(row, store), now);
    sync_event_rows::set_applied(db, event_id, now);
}

}  // namespace

Json SyncEngine::_pull_and_apply_now(const PullOptions& options) const {
    const std::string url = server_url_ + cloud::sync_pull_path;
    Json events;
    try {
        Json body = Json::object();
        body["device_id"] = device_id_;
        if (options.since_event_id) {
            body["since_event_id"] = *options.since_event_id;
        }
        const http::Response reply = http::post_json(url, body, _headers(), request_timeout_);
        cloud_reply::require_accepted(reply, url);
        events = pull_reply::remote_events(reply.body, url);
    } catch (const std::exception& failure) {
        return pull_error(failure.what());
    }
    // A negative limit applies every event, as a negative limit lists every pending one.
    const std::size_t count =
        options.limit < 0 ? events.size()
                          : std::min(events.size(), static_cast<std::size_t>(options.limit));
    std::int64_t applied = 0;
    std::int64_t conflicts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bool ok = false;
        try {
            ok = _apply_remote_event(events[i]);
        } catch (const std::exception&) {
            // A broken event or a failing write counts as a conflict; the next pull meets
            // the event again, since it did not reach the queue.
            ok = false;
        }
        ++(ok ? applied : conflicts);
    }
    Json result = Json::object();
    result["status"] = "ok";
    result["applied"] = applied;
    result["conflicts"] = conflicts;
    result["total"] = events.size();
    return result;
}

bool SyncEngine::_apply_remote_event(const Json& event) const {
    if (!event.is_object()) {
        throw std::invalid_argument("a remote event is " + std::string(event.type_name()) +
                                    ", not an object");
    }
    const std::string event_id = sync_values::trimmed_text(json_value::member(event, "event_id"));
    const std::string now = timestamp::utc_now();
    SQLite::Database db = store_->connect();
    // One transaction for the whole event: the check of what is known, the version comparison,
    // the entity write and the queue row see one state and land together or not at all.
    // IMMEDIATE takes the write lock first, so a busy database is waited for within the busy
    // time-out instead of failing at the first write.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    if (!event_id.empty() && !sync_event_rows::find(db, event_id).is_null()) {
        return true;
    }
    const RemoteEvent remote = read_remote_event(event);
    const std::int64_t local_version =
        sync_event_rows::entity_version(db, remote.entity_type, remote.entity_id);
    if (remote.version < local_version) {
        entity_writes::insert_conflict(db,
                                       {user_id_, remote.entity_type, remote.entity_id,
                                        local_version, remote.version, remote.payload},
                                       now);
        transaction.commit();
        return false;
    }
    if (is_delete(remote.operation)) {
        entity_writes::soft_delete(db, remote.entity_type, remote.entity_id, now);
    } else {
        entity_writes::upsert(db, remote.entity_type, remote.entity_id, remote.payload,
                              remote.version, device_id_, now);
    }
    if (!event_id.empty()) {
        store_queue_row(db, *store_, user_id_, event, event_id, remote, now);
    }
    transaction.commit();
    return true;
}

}  // namespace orva
