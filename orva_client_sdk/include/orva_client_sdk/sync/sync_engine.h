#pragma once

// SyncEngine: moves changes between the local event queue of the shared database and the
// cloud service. A local change becomes a sync event whose id is derived from what changed,
// so recording one change twice gives one event. A push sends the pending events one request
// each; a pull applies each remote event whose version is not older than the local entity's
// and writes a conflict record for an older one. A delete keeps its version, so an older
// change never brings the entity back. Two different changes of one entity at the same version
// from two devices also make a conflict record, and on every device the change of the device
// whose id is the greater text is kept, so that all of them end with the same row.
//
// Asynchronous form: push_events and pull_and_apply return a std::future that a task of its
// own (std::async, launch::async) fulfils. We chose a future over a callback on a worker
// because the callers (the sync client, the command line, the suite's applications) want the
// result record where they asked for it: they await it with get() or poll it with wait_for()
// on their own thread, and nothing runs on a foreign thread that would have to marshal back to
// the GUI. A failure that the operation lets through (a failing listing of pending events)
// arrives as the future's exception. The task works on a copy of the engine (its fields are
// shared handles and texts), so it stays valid when the engine goes away first; dropping
// the future waits for the task, so no request outlives its caller unseen. Within a task the
// requests go out one after another, never two at once.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "orva_client_sdk/cloud/cloud_contract.h"
#include "orva_client_sdk/sync/entity_writers.h"
#include "orva_core/http.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class SharedStore;

// The engine's construction arguments.
struct SyncEngineConfig {
    std::shared_ptr<SharedStore> store;
    // Only get_access_token is used; may be null, which counts as no token.
    std::shared_ptr<const ORVAAuth> auth;
    std::string server_url;  // trailing "/" characters are removed
    std::string user_id = "local";
    std::string device_id;
    // How pulled events write each entity type, registered by the tables' owners.
    SyncEntityWriters writers;
    // Of every push and pull request; shorter only in tests.
    std::chrono::milliseconds request_timeout = cloud::sync_timeout;
};

// The arguments of SyncEngine::create_sync_event.
struct CreateSyncEventInput {
    std::string entity_type;
    std::string entity_id;
    std::string operation;
    Json payload = Json::object();
    std::int64_t version = 1;
    std::optional<std::string> parent_event_id;
};

// The arguments of SyncEngine::pull_and_apply.
struct PullOptions {
    std::optional<std::int64_t> since_event_id = std::nullopt;  // sent only when given; 0 is sent
    std::int64_t limit = 200;
};

class SyncEngine {
public:
    // Throws std::invalid_argument when `store` is null.
    explicit SyncEngine(SyncEngineConfig config);

    // The first 32 lower-case hexadecimal digits of SHA-256 over the UTF-8 text
    // "<entity_type>:<entity_id>:<operation>:<version>:<device_id>".
    std::string generate_event_id(const std::string& entity_type, const std::string& entity_id,
                                  const std::string& operation, std::int64_t version) const;

    // Records a local change in the queue under its derived event id and returns that id.
    // `occurrence` tells this change from an earlier one of the same entity, operation and
    // version (a project deletion's scope and time): when given, the derived id covers
    // ":<occurrence>" after the device id too, so that the queue keeps both.
    // When the queue already holds the id, nothing is written and the new payload is dropped.
    // A delete of an entity type with a writer also leaves a tombstone, so that an older
    // change pulled later does not bring the entity back. Database failures reach the caller.
    std::string create_sync_event(
        const CreateSyncEventInput& input,
        const std::optional<std::string>& occurrence = std::nullopt) const;

    // Pushes up to `limit` pending events of this user, one POST each over one kept
    // connection: the changes made here first, then the applied remote events that go back.
    // Accepted rows are marked sent and refused ones count a failed attempt, together in one
    // commit a quarter second's worth at a time. The first transport failure (no connection,
    // a time-out) ends the push: that event counts a failed attempt, the rest keep their
    // state. The future gives {"status": "ok", "sent", "total"}; when the marks cannot be
    // written because another program holds the database locked, the push stops there with
    // {"status": "error", "message", "sent", "total"}, the unmarked rows left as they were.
    // It holds an exception only when listing the pending events fails.
    std::future<Json> push_events(std::int64_t limit = 100) const;

    // Fetches remote events and applies the first `limit` of them (negative: all) in one
    // transaction, each event in a savepoint of its own: an event that cannot be read, names
    // no entity or fails to apply counts as a conflict and the others stay. The future gives
    // {"status": "ok", "applied", "conflicts", "total"} with `total` counting every received
    // event, or {"status": "error", "message", "applied": 0, "conflicts": 0, "total": 0}
    // when the request or its reply fails, or when another program holds the database
    // locked past the busy time-out; then nothing is applied and every event stays for the
    // next pull. It never holds an exception.
    std::future<Json> pull_and_apply(PullOptions options = {}) const;

    const std::shared_ptr<SharedStore>& store() const { return store_; }
    const std::shared_ptr<const ORVAAuth>& auth() const { return auth_; }
    const std::string& server_url() const { return server_url_; }
    const std::string& user_id() const { return user_id_; }
    const std::string& device_id() const { return device_id_; }
    const SyncEntityWriters& writers() const { return *writers_; }

private:
    // The bodies of push_events and pull_and_apply, on the caller's thread.
    Json _push_events_now(std::int64_t limit) const;
    Json _pull_and_apply_now(const PullOptions& options) const;

    std::shared_ptr<SharedStore> store_;
    std::shared_ptr<const ORVAAuth> auth_;
    std::string server_url_;
    std::string user_id_;
    std::string device_id_;
    std::shared_ptr<const SyncEntityWriters> writers_;
    std::chrono::milliseconds request_timeout_;
};

}  // namespace orva
