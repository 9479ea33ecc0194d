// The cloud service's reply to a pull, and each remote event in it applied to a real shared
// store (SQLite on a memory file system) with the SDK's own entity writers, in a savepoint of
// its own as the pull applies it. The reply is read or refused with std::runtime_error; an
// event is applied, met as a conflict, or refused with an exception; and an event that was
// applied under its id is known the second time it comes.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "orva_client_sdk/sdk_sync_writers.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/json_value.h"
#include "orva_core/unicode.h"
#include "store/savepoint.h"
#include "sync/remote_apply.h"
#include "sync/remote_events.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
using orva::Json;

namespace {

constexpr std::size_t max_events = 16;

std::shared_ptr<orva::SharedStore> store;
std::optional<orva::SyncEntityWriters> writers;

// Applies one event in a savepoint, as the pull does: false for a conflict or a refusal.
bool apply(orva::remote_apply::PullScope& scope, const Json& event) {
    orva::Savepoint savepoint(scope.db, "remote_event");
    try {
        const bool applied = orva::remote_apply::apply_remote_event(scope, event);
        savepoint.release();
        return applied;
    } catch (const std::exception&) {
        return false;  // rolled back with the savepoint; the pull counts it as a conflict
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    store = std::make_shared<orva::SharedStore>(fuzz::scratch_dir() / "config");
    writers.emplace(orva::sdk_sync_writers());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<orva::remote_events::Slot> slots;
    try {
        slots = orva::remote_events::read(fuzz::text_of(data, size),
                                          "http://127.0.0.1:9/api/sync/pull");
    } catch (const std::runtime_error&) {
        return 0;
    }
    SQLite::Database db = store->connect();
    orva::remote_apply::PullScope scope{db, *store, *writers, "local", "fuzz-device", std::nullopt};
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    for (std::size_t i = 0; i < slots.size() && i < max_events; ++i) {
        if (!slots[i]) {
            continue;  // an event that could not be read spoils only itself
        }
        const Json& event = *slots[i];
        const std::string id =
            orva::unicode::trim(orva::json_value::member_text(event, "event_id"));
        if (apply(scope, event) && !id.empty()) {
            fuzz::require(apply(scope, event), "an applied event is known the second time");
        }
    }
    // Rolled back: every input meets the same empty store.
    return 0;
}
