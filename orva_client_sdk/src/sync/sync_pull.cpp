// The pull: remote events from the cloud service, each applied here when it is not older than
// the local entity, and kept in the local queue under its own event id.

#include <exception>
#include <stdexcept>

#include "core/json_value.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "sync/sync_values.h"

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

// The remote events of a reply body. Throws std::runtime_error, naming the URL, when the body
// is not JSON, is JSON of another kind than an object (empty values count as no events), or
// holds an `events` value that is set but not a list.
Json remote_events(const std::string& body, const std::string& url) {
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
        throw std::runtime_error("the reply of " + url + " is JSON but not an object");
    }
    const Json& events = sync_values::member(reply, "events");
    if (json_value::is_unset(events)) {
        return Json::array();
    }
    if (!events.is_array()) {
        throw std::runtime_error("the reply of " + url +
                                 " has an \"events\" value that is not a list");
    }
    return events;
}

// The payload of a remote event: an object as it is; any other value read as JSON text, and
// an empty object when that text is not JSON or not an object.
Json remote_payload(const Json& event) {
    const Json& value = sync_values::first_set(event, {"payload_json", "payload"});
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

std::int64_t remote_version(const Json& event) {
    const Json& value = sync_values::first_set(event, {"entity_version", "version"});
    return value.is_null() ? 1 : sync_values::to_version(value);
}

bool is_delete(const std::string& operation) {
    return operation == "delete" || operation == "tombstone";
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
        sync_values::require_accepted(reply, url);
        events = remote_events(reply.body, url);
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
    const std::string event_id = sync_values::trimmed_text(sync_values::member(event, "event_id"));
    if (!event_id.empty() && !store_->get_sync_event_by_event_id(event_id).is_null()) {
        return true;
    }
    const std::string entity_type =
        sync_values::trimmed_text(sync_values::member(event, "entity_type"));
    const std::string entity_id =
        sync_values::trimmed_text(sync_values::member(event, "entity_id"));
    std::string operation =
        sync_values::trimmed_text(sync_values::first_set(event, {"event_type", "operation"}));
    if (operation.empty()) {
        operation = "upsert";
    }
    const std::int64_t version = remote_version(event);
    const Json payload = remote_payload(event);

    const std::int64_t local_version = store_->get_entity_version(entity_type, entity_id);
    if (version < local_version) {
        _create_conflict(entity_type, entity_id, local_version, version, payload);
        return false;
    }
    if (is_delete(operation)) {
        _apply_delete(entity_type, entity_id, payload);
    } else {
        _apply_upsert(entity_type, entity_id, payload, version);
    }
    if (event_id.empty()) {
        return true;
    }
    SyncEventInput row;
    row.user_id = user_id_;
    row.event_id = event_id;
    row.event_type = operation;
    row.entity_type = entity_type;
    row.entity_id = entity_id;
    row.payload = payload;
    row.entity_version = version;
    row.source_device_id = json_value::to_text(sync_values::member(event, "source_device_id"));
    const std::string parent = json_value::to_text(sync_values::member(event, "parent_event_id"));
    if (!parent.empty()) {
        row.parent_event_id = parent;
    }
    store_->enqueue_sync_event(row);
    store_->mark_sync_event_applied(event_id);
    return true;
}

}  // namespace orva
