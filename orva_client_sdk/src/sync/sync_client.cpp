/*
 * Wraps one shared store and one SyncEngine for callers that queue, push and pull sync events. The
 * constructor opens the store of the config directory and builds the engine on it with the store's
 * device id. Adding an event writes to the local queue through the engine, and pushing or pulling
 * starts an engine task whose result is passed on or reshaped. Status and pending events are read
 * straight from the store, without the engine.
 */
#include "orva_client_sdk/sync/sync_client.h"

#include <charconv>
#include <exception>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/http.h"
#include "orva_core/identity.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "store/sync_event_rows.h"
#include "sync/pending_events.h"
#include "sync/sync_values.h"

namespace orva {
namespace {

constexpr std::int64_t push_limit = 100;

SyncEngine build_engine(const std::shared_ptr<SharedStore>& store,
                        std::shared_ptr<const ORVAAuth> auth, const std::string& server_url,
                        SyncEntityWriters writers, std::chrono::milliseconds request_timeout) {
    SyncEngineConfig config;
    config.store = store;
    config.auth = std::move(auth);
    config.server_url = server_url;
    config.user_id = local_user;
    // Dereferences the store before SyncEngine's own null check can run, so `store` must not be
    // null here.
    config.device_id = store->get_or_create_device_id();
    config.writers = std::move(writers);
    config.request_timeout = request_timeout;
    return SyncEngine(std::move(config));
}

}  // namespace

// Members are initialised in the order the class declares them, and later ones read earlier ones:
// store_ needs config_dir_, and engine_ needs store_, auth_ and server_url_. Keep that order in
// the class when adding or moving fields.
SyncClient::SyncClient(std::filesystem::path dir, std::shared_ptr<const ORVAAuth> auth_store,
                       std::string url, SyncEntityWriters writers,
                       std::chrono::milliseconds request_timeout)
    : config_dir_(std::move(dir)),
      auth_(std::move(auth_store)),
      server_url_(http::strip_trailing_slashes(std::move(url))),
      store_(get_shared_store(config_dir_)),
      db_path_(store_->db_path()),
      engine_(build_engine(store_, auth_, server_url_, std::move(writers), request_timeout)) {}

std::int64_t SyncClient::add_event(const std::string& event_type, const std::string& entity_type,
                                   const std::string& entity_id, const Json& payload) {
    CreateSyncEventInput input;
    input.entity_type = entity_type;
    input.entity_id = entity_id;
    input.operation = event_type;
    input.payload = payload;
    input.version = sync_values::version_or_one(json_value::member(payload, "version"));
    // The event id is derived from type, entity, operation, version and device, not from the
    // payload. A second call with the same five values therefore adds no row and returns the
    // number of the first one.
    const Json row = store_->get_sync_event_by_event_id(engine_.create_sync_event(input));
    const Json& id = json_value::member(row, "id");
    // 0 stands for a look-up that gave no integer id.
    return id.is_number_integer() ? id.get<std::int64_t>() : 0;
}

std::future<Json> SyncClient::push_events(const std::string& /*device_id*/) const {
    // The capture calls engine_.push_events at once, on the caller's thread; this second task only
    // waits and renames fields. It is mutable because future::get changes the future. An exception
    // from the push leaves through the returned future, whose destructor blocks until the task
    // ends if the result is dropped.
    return std::async(std::launch::async, [pushed = engine_.push_events(push_limit)]() mutable {
        const Json outcome = pushed.get();
        Json result = Json::object();
        result["status"] = json_value::member(outcome, "status");
        // An outcome with sent 3 and total 5 becomes pushed 3 and total 5; a missing count becomes
        // 0.
        result["pushed"] = outcome.value("sent", 0);
        result["total"] = outcome.value("total", 0);
        return result;
    });
}

std::future<Json> SyncClient::pull_events(const std::string& /*device_id*/,
                                          const std::optional<std::string>& since) const {
    PullOptions options;
    options.since_event_id = since_event_id_of(since);
    return std::async(std::launch::async, [pulled = engine_.pull_and_apply(options)]() mutable {
        try {
            // Waits for the pull, so the returned future is ready only once the pull has ended.
            // Callers that need the outcome or the error use pull_and_apply.
            pulled.get();
        } catch (const std::exception&) {
            // This operation reports nothing, failures included.
        }
        return Json::array();
    });
}

std::future<Json> SyncClient::pull_and_apply(PullOptions options) const {
    return engine_.pull_and_apply(options);
}

Json SyncClient::get_sync_status() const {
    SQLite::Database db = store_->connect();
    const sync_event_rows::QueueCounts counts = sync_event_rows::counts(db);
    Json result = Json::object();
    result["status"] = "ok";
    result["db_path"] = paths::utf8(db_path_);
    result["pending"] = counts.pending;
    result["total"] = counts.total;
    return result;
}

Json _pending_events(const SyncClient& client) {
    SQLite::Database db = client.store()->connect();
    return sync_event_rows::all_pending(db);
}

std::optional<std::int64_t> since_event_id_of(const std::optional<std::string>& since) {
    if (!since || since->empty()) {
        return std::nullopt;
    }
    // The digit check comes first because from_chars alone would accept "-5" and read "12ab" as
    // 12. Here both give none, while "007" gives 7.
    for (const char c : *since) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const char* end = since->data() + since->size();
    // 9223372036854775807 still fits; 9223372036854775808 is out of range and ends here.
    if (std::from_chars(since->data(), end, value).ec != std::errc()) {
        // Too many digits for an integer; sent as none rather than as a wrong number.
        return std::nullopt;
    }
    return value;
}

}  // namespace orva
