// The cloud service's reply to a pull, and each remote event in it applied to a real shared
// store (SQLite on a memory file system). The reply is read or refused with
// std::runtime_error; an event is applied, turned into a conflict record, or refused with an
// exception that leaves nothing written; and an event that was applied under its id counts
// as known the second time it comes.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/json_value.h"
#include "orva_core/unicode.h"
#include "sync/pull_reply.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz = quillbox::fuzz;
using orva::Json;

namespace {

constexpr std::size_t max_events = 16;

std::optional<orva::SyncEngine> engine;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::forbid_network();
    orva::SyncEngineConfig config;
    config.store = std::make_shared<orva::SharedStore>(fuzz::scratch_dir() / "config");
    config.server_url = "http://127.0.0.1:9";
    config.device_id = "fuzz-device";
    engine.emplace(std::move(config));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(fuzz::text_of(data, size));
    Json events;
    try {
        events = orva::pull_reply::remote_events(body, "http://127.0.0.1:9/api/sync/pull");
    } catch (const std::runtime_error&) {
        return 0;
    }
    fuzz::require(events.is_array(), "the events are a list");
    for (std::size_t i = 0; i < events.size() && i < max_events; ++i) {
        bool applied = false;
        try {
            applied = engine->_apply_remote_event(events[i]);
        } catch (const std::exception&) {
            continue;  // a broken event; the pull counts it as a conflict
        }
        const std::string id =
            orva::unicode::trim(orva::json_value::member_text(events[i], "event_id"));
        if (applied && !id.empty()) {
            fuzz::require(engine->_apply_remote_event(events[i]), "a known event is known");
        }
    }
    return 0;
}
