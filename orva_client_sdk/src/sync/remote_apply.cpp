#include "sync/remote_apply.h"

#include <stdexcept>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/json_value.h"
#include "store/sync_conflict_rows.h"
#include "store/sync_event_rows.h"
#include "store/tombstone_rows.h"
#include "sync/sync_values.h"

namespace orva::remote_apply {
namespace {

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
    std::string event_id;
    std::string entity_type;
    std::string entity_id;
    std::string operation;
    std::int64_t version = 1;
    Json payload = Json::object();
    std::string source_device_id;  // empty when the event names none
};

// The fields of a remote event with their fall-backs. Throws on a version that is not an
// integer and on an event that names no entity: a row with an empty id is no entity.
RemoteEvent read_remote_event(const Json& event, std::string event_id) {
    RemoteEvent remote;
    remote.event_id = std::move(event_id);
    remote.entity_type = sync_values::trimmed_text(json_value::member(event, "entity_type"));
    remote.entity_id = sync_values::trimmed_text(json_value::member(event, "entity_id"));
    if (remote.entity_type.empty() || remote.entity_id.empty()) {
        throw std::invalid_argument("the remote event \"" + remote.event_id +
                                    "\" names no entity type or entity id");
    }
    remote.operation =
        sync_values::trimmed_text(json_value::first_set(event, {"event_type", "operation"}));
    if (remote.operation.empty()) {
        remote.operation = "upsert";
    }
    remote.version =
        sync_values::version_or_one(json_value::first_set(event, {"entity_version", "version"}));
    remote.payload = remote_payload(event);
    remote.source_device_id = json_value::member_text(event, "source_device_id");
    return remote;
}

// The entity's version here: the row's (get_entity_version), or the version of a delete that
// a tombstone keeps, whichever is higher.
std::int64_t local_version(PullScope& scope, const RemoteEvent& remote) {
    const std::int64_t row_version =
        sync_event_rows::entity_version(scope.db, remote.entity_type, remote.entity_id);
    const std::int64_t deleted_version = tombstone_rows::deleted_version(
        scope.db, scope.writers.names_of(remote.entity_type), remote.entity_id);
    return std::max(row_version, deleted_version);
}

// Whether two payloads hold the same members, in whatever order. Both are parsed values within
// the nesting limit, so the copies below cannot recurse too deep.
bool same_members(const Json& a, const Json& b) {
    const auto plain = [](const Json& value) {
        return nlohmann::json::parse(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    };
    return plain(a) == plain(b);
}

enum class Outcome { apply, conflict_kept_local, conflict_taken_remote };

// A remote change at the local version. The same content (a re-delivery) and a change from
// the device that made the local state are applied. A different change from another device is
// a conflict that every device decides alike: the greater device id wins. A local state that
// no queued event describes never left this device, so no other device can keep it; the
// remote change is taken.
Outcome same_version(PullScope& scope, const RemoteEvent& remote) {
    const Json local = sync_event_rows::latest_at_version(
        scope.db, scope.writers.names_of(remote.entity_type), remote.entity_id, remote.version);
    if (local.is_null()) {
        return Outcome::apply;
    }
    const bool local_delete = is_delete(json_value::member_text(local, "event_type"));
    Json local_payload;
    if (!json_text::try_parse(json_value::member_text(local, "payload_json"), local_payload)) {
        local_payload = Json::object();
    }
    const bool same_content = local_delete == is_delete(remote.operation) &&
                              (local_delete || same_members(local_payload, remote.payload));
    std::string local_device = json_value::member_text(local, "source_device_id");
    if (local_device.empty()) {
        local_device = scope.device_id;
    }
    if (same_content || local_device == remote.source_device_id) {
        return Outcome::apply;
    }
    return remote.source_device_id > local_device ? Outcome::conflict_taken_remote
                                                  : Outcome::conflict_kept_local;
}

void write_conflict(PullScope& scope, const RemoteEvent& remote, std::int64_t local,
                    const std::string& now) {
    sync_conflict_rows::insert(scope.db,
                               {scope.user_id, remote.entity_type, remote.entity_id, local,
                                remote.version, remote.payload},
                               now);
}

const std::string& queue_device_id(PullScope& scope) {
    if (!scope.queue_device_id) {
        scope.queue_device_id = scope.store.get_or_create_device_id();
    }
    return *scope.queue_device_id;
}

// Writes the entity, and keeps the event in the queue under its own id, marked applied.
void apply(PullScope& scope, const Json& event, const RemoteEvent& remote, const std::string& now) {
    const SyncEntityWriter* writer = scope.writers.find(remote.entity_type);
    const bool removal = is_delete(remote.operation);
    if (writer != nullptr) {
        const SyncEntityChange change{scope.db,       remote.entity_id, remote.payload,
                                      remote.version, scope.device_id,  now};
        (removal ? writer->remove : writer->upsert)(change);
    }
    if (remote.event_id.empty()) {
        return;
    }
    const std::string parent = json_value::to_text(json_value::member(event, "parent_event_id"));
    const SyncEventInput row{
        .user_id = scope.user_id,
        .event_id = remote.event_id,
        .event_type = remote.operation,
        .entity_type = remote.entity_type,
        .entity_id = remote.entity_id,
        .payload = remote.payload,
        .entity_version = remote.version,
        .source_device_id = remote.source_device_id,
        .parent_event_id = parent.empty() ? std::nullopt : std::optional<std::string>(parent)};
    const std::string source =
        remote.source_device_id.empty() ? queue_device_id(scope) : remote.source_device_id;
    sync_event_rows::insert(scope.db, row, source, now);
    sync_event_rows::set_applied(scope.db, remote.event_id, now);
    if (removal && writer != nullptr) {
        tombstone_rows::insert(
            scope.db,
            {scope.user_id, remote.entity_type, remote.entity_id, source, remote.event_id}, now);
    }
}

}  // namespace

bool is_delete(const std::string& operation) {
    return operation == "delete" || operation == "tombstone";
}

bool apply_remote_event(PullScope& scope, const Json& event) {
    if (!event.is_object()) {
        throw std::invalid_argument("a remote event is " + std::string(event.type_name()) +
                                    ", not an object");
    }
    std::string event_id = sync_values::trimmed_text(json_value::member(event, "event_id"));
    if (!event_id.empty() && !sync_event_rows::find(scope.db, event_id).is_null()) {
        return true;
    }
    const RemoteEvent remote = read_remote_event(event, std::move(event_id));
    const std::string now = scope.store.clock().utc_now();
    // Types without a writer keep no local state: their events are always applied.
    if (scope.writers.find(remote.entity_type) == nullptr) {
        apply(scope, event, remote, now);
        return true;
    }
    const std::int64_t local = local_version(scope, remote);
    if (remote.version < local) {
        write_conflict(scope, remote, local, now);
        return false;
    }
    const Outcome outcome = remote.version == local ? same_version(scope, remote) : Outcome::apply;
    if (outcome != Outcome::apply) {
        write_conflict(scope, remote, local, now);
    }
    if (outcome != Outcome::conflict_kept_local) {
        apply(scope, event, remote, now);
    }
    return outcome == Outcome::apply;
}

}  // namespace orva::remote_apply
