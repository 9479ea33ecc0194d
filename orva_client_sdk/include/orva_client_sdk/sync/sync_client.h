#pragma once

// SyncClient: the SDK facade's synchronisation member. It records events, pushes, pulls and
// counts the queue, delegating the work to one SyncEngine built for the user "local" and
// this device. Push and pull are asynchronous in the engine's form (see sync_engine.h): the
// caller awaits a std::future.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "orva_client_sdk/cloud/cloud_contract.h"
#include "orva_client_sdk/sync/entity_writers.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class SharedStore;

class SyncClient {
public:
    // Takes the process-wide store for `config_dir` (get_shared_store; its failure reaches
    // the caller) and reads this device's id once: a later change of the Local Bridge token
    // file does not change the engine's. `writers` say how pulled events write each entity
    // type. `request_timeout` is shorter only in tests.
    SyncClient(std::filesystem::path config_dir, std::shared_ptr<const ORVAAuth> auth,
               std::string server_url, SyncEntityWriters writers,
               std::chrono::milliseconds request_timeout = cloud::sync_timeout);

    // Records an event through the engine, with the payload's `version` (1 when unset or when
    // the payload is not an object), and returns the queue row id of the event with that id:
    // the first recording's when it was recorded before, 0 when no row holds it. Throws
    // std::invalid_argument for a `version` that is not an integer; database failures reach
    // the caller.
    std::int64_t add_event(const std::string& event_type, const std::string& entity_type,
                           const std::string& entity_id, const Json& payload);

    // Pushes up to 100 pending events of the user "local" (`device_id` is not used). The
    // future gives {"status", "pushed", "total"}; it holds an exception only when listing
    // the pending events fails.
    std::future<Json> push_events(const std::string& device_id = "") const;

    // Pulls and applies remote events; `since`, when it is all digits, is sent as
    // `since_event_id`. The future always gives an empty list: neither what was applied nor
    // a failure is passed back (pull_and_apply does).
    std::future<Json> pull_events(const std::string& device_id = "",
                                  const std::optional<std::string>& since = std::nullopt) const;

    // The same pull with the engine's own options and its record: {"status", "applied",
    // "conflicts", "total"} or the error record (SyncEngine::pull_and_apply).
    std::future<Json> pull_and_apply(PullOptions options = {}) const;

    // {"status": "ok", "db_path", "pending", "total"}, counted over every user on one
    // connection. Database failures reach the caller.
    Json get_sync_status() const;

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const std::shared_ptr<const ORVAAuth>& auth() const { return auth_; }
    const std::string& server_url() const { return server_url_; }
    const std::shared_ptr<SharedStore>& store() const { return store_; }
    const std::filesystem::path& db_path() const { return db_path_; }
    // The device id that the engine was built with.
    const std::string& device_id() const { return engine_.device_id(); }

private:
    std::filesystem::path config_dir_;
    std::shared_ptr<const ORVAAuth> auth_;
    std::string server_url_;
    std::shared_ptr<SharedStore> store_;
    std::filesystem::path db_path_;
    SyncEngine engine_;
};

// The `since_event_id` that SyncClient::pull_events derives from its `since` text: the value
// of a non-empty all-digit text, else none.
std::optional<std::int64_t> since_event_id_of(const std::optional<std::string>& since);

}  // namespace orva
