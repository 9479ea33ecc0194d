#pragma once

// A sync engine on a fresh configuration directory (device "dev-A") and a loopback cloud
// service, with the store fixture's raw access to the database beside it.

#include <chrono>
#include <memory>
#include <string>

#include "orva_client_sdk/sdk_sync_writers.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "tests/store/temp_store.h"
#include "tests/sync/cloud_service.h"

namespace orva::test {

// Long enough for a loaded machine, short enough for the time-out tests to stay quick.
inline constexpr std::chrono::milliseconds test_timeout{3000};

class SyncFixture : public TempStore {
protected:
    SyncFixture() {
        write_device_id("dev-A");
        shared_store();
    }

    std::shared_ptr<const ORVAAuth> auth() { return std::make_shared<ORVAAuth>(dir.path()); }

    SyncEngine engine(std::chrono::milliseconds timeout = test_timeout) {
        return engine_for(cloud.base_url(), timeout);
    }

    SyncEngine engine_for(const std::string& url,
                          std::chrono::milliseconds timeout = test_timeout) {
        SyncEngineConfig config;
        config.store = shared_store();
        config.auth = auth();
        config.server_url = url;
        config.user_id = "local";
        config.device_id = "dev-A";
        config.writers = sdk_sync_writers();
        config.request_timeout = timeout;
        return SyncEngine(std::move(config));
    }

    void write_access_token(const std::string& token) {
        write_file(dir / "auth_tokens.json", "{\"access_token\": \"" + token + "\"}");
    }

    // Serves `events` on every pull and returns the engine's pull result. A braced list of one
    // event reaches here as that event itself (nlohmann's brace rule), so an object counts as
    // a list of one.
    Json pull(const Json& events, PullOptions options = {}) {
        const Json list = events.is_object() ? Json::array({events}) : events;
        cloud.set_pull_reply({200, json_text::column_text(Json{{"events", list}})});
        return engine().pull_and_apply(options).get();
    }

    Json queue() { return rows("SELECT * FROM sync_events ORDER BY id"); }

    CloudService cloud;
};

}  // namespace orva::test
