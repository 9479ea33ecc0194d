/*
 * Derives event ids, records local changes in the sync queue and starts the push and pull tasks. A
 * local change gets an id hashed from its identity, then its event row and, for a delete, a
 * tombstone in one transaction. Pushing and pulling run on a copy of the engine in a task of their
 * own. The request headers are built from the auth store, which may be absent; the shared store
 * may not.
 */
#include "orva_client_sdk/sync/sync_engine.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/hash.h"
#include "store/sync_event_rows.h"
#include "store/tombstone_rows.h"
#include "sync/remote_apply.h"
#include "sync/sync_headers.h"

namespace orva {
namespace {

// Keeps 128 of the digest's 256 bits. Another length would change every derived id, so a repeated
// event would no longer match its row in the queue.
constexpr std::size_t event_id_digits = 32;

std::string event_id_of(const std::string& identity) {
    return hash::sha256_hex(identity).substr(0, event_id_digits);
}

}  // namespace

SyncEngine::SyncEngine(SyncEngineConfig config)
    : store_(std::move(config.store)),
      auth_(std::move(config.auth)),
      server_url_(http::strip_trailing_slashes(std::move(config.server_url))),
      user_id_(std::move(config.user_id)),
      device_id_(std::move(config.device_id)),
      writers_(std::make_shared<const SyncEntityWriters>(std::move(config.writers))),
      request_timeout_(config.request_timeout) {
    // Only the store is checked: a null auth_ is allowed and leads to requests without a token.
    if (!store_) {
        throw std::invalid_argument("SyncEngine needs a shared store");
    }
}

std::string SyncEngine::generate_event_id(const std::string& entity_type,
                                          const std::string& entity_id,
                                          const std::string& operation,
                                          std::int64_t version) const {
    // For example "artifact:a1:upsert:3:dev1" is hashed. The device id keeps the same change made
    // on two devices apart, and the payload plays no part.
    return event_id_of(entity_type + ":" + entity_id + ":" + operation + ":" +
                       std::to_string(version) + ":" + device_id_);
}

std::string SyncEngine::create_sync_event(const CreateSyncEventInput& input,
                                          const std::optional<std::string>& occurrence) const {
    // An occurrence is added as a last part of the identity, so the same operation on the same
    // version can be queued more than once. Without one, the repeat is taken as already known.
    const std::string event_id =
        occurrence
            ? event_id_of(input.entity_type + ":" + input.entity_id + ":" + input.operation + ":" +
                          std::to_string(input.version) + ":" + device_id_ + ":" + *occurrence)
            : generate_event_id(input.entity_type, input.entity_id, input.operation, input.version);
    const SyncEventInput row{.user_id = user_id_,
                             .event_id = event_id,
                             .event_type = input.operation,
                             .entity_type = input.entity_type,
                             .entity_id = input.entity_id,
                             .payload = input.payload,
                             .entity_version = input.version,
                             .source_device_id = device_id_,
                             .parent_event_id = input.parent_event_id};
    const std::string source_device = sync_event_rows::source_device_of(row, *store_);
    const std::string now = store_->clock().utc_now();
    SQLite::Database db = store_->connect();
    // The look-up, the row and its tombstone land together.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The IMMEDIATE transaction already holds the write lock, so no other connection can add this
    // id between the look-up and the insert. Returning here rolls back a transaction that has
    // written nothing, and the stored payload stays as it was.
    if (!sync_event_rows::find(db, event_id).is_null()) {
        return event_id;
    }
    sync_event_rows::insert(db, row, source_device, now);
    // The tombstone lets a later pull see the version of this delete. After a local delete at
    // version 5, a remote upsert at version 4 is recorded as a conflict and does not bring the
    // entity back. Types without a writer skip this, as their remote events are applied without a
    // version check.
    if (remote_apply::is_delete(input.operation) && writers_->find(input.entity_type) != nullptr) {
        tombstone_rows::insert(
            db, {user_id_, input.entity_type, input.entity_id, source_device, event_id}, now);
    }
    // An exception before this point rolls back both rows when `transaction` is destroyed.
    transaction.commit();
    return event_id;
}

http::Headers _headers(const SyncEngine& engine) {
    std::string token;
    try {
        token = engine.auth() ? engine.auth()->get_access_token() : std::string();
    } catch (const std::exception&) {
        // A broken token store sends the request without a token, as an absent one does.
        token.clear();
    }
    // No token means no authorization header at all, not a bare prefix.
    if (token.empty()) {
        return {};
    }
    return {{cloud::authorization_header, cloud::bearer_prefix + token}};
}

std::future<Json> SyncEngine::push_events(std::int64_t limit) const {
    // The task owns a copy: the engine's fields are shared handles and texts.
    return std::async(std::launch::async,
                      [engine = *this, limit] { return engine._push_events_now(limit); });
}

// `options` is copied along with the engine, so both may go out of scope while the pull runs.
// Errors surface from the future's get().
std::future<Json> SyncEngine::pull_and_apply(PullOptions options) const {
    return std::async(std::launch::async,
                      [engine = *this, options] { return engine._pull_and_apply_now(options); });
}

}  // namespace orva
