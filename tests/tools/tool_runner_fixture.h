#pragma once

// A tool runner's world for one test: a private suite's folder that holds the shared database,
// the Local Bridge's token file and the policy, and a Local Bridge on loopback.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/test_db.h"
#include "tests/tools/appdata_dir.h"

namespace orva::test {

inline constexpr const char* bridge_token = "secret-bridge-token-5f3a";

// Every tool allowed, commands in any folder: the policy under which requests reach the bridge.
inline constexpr const char* open_policy = R"({"mode": "developer", "permissions": {
    "read_files": true, "write_files": true, "execute_commands": true,
    "actions_outside_project": true}, "allowed_roots": [], "blocked_commands": []})";

class ToolRunnerTest : public testing::Test {
protected:
    ToolRunnerTest() {
        SharedStore store(env.config_dir());
        json_text::write_file(env.config_dir() / "local_bridge_token.json",
                              Json{{"local_bridge_token", bridge_token}, {"device_id", "dev-1"}});
        env.write_policy(open_policy);
    }

    // A runner on the ORVA folder (or `config_dir`), with time-outs of 1 s.
    ToolManager runner(const std::optional<std::filesystem::path>& config_dir = std::nullopt,
                       const std::optional<std::string>& url = std::nullopt) const {
        Paths paths = env.paths();
        if (config_dir) {
            paths.config_dir = *config_dir;
        }
        return ToolManager(paths, std::make_shared<const ORVAAuth>(paths.config_dir),
                           url.value_or(bridge.base_url()), short_timeouts);
    }

    Json tool_results() const {
        return query_rows(env.db_path(), "SELECT * FROM tool_results ORDER BY rowid");
    }
    Json audit_rows() const {
        return query_rows(env.db_path(), "SELECT * FROM audit_log_v522 ORDER BY rowid");
    }

    static constexpr BridgeTimeouts short_timeouts{std::chrono::seconds(1), std::chrono::seconds(1),
                                                   std::chrono::seconds(1)};
    AppDataDir env;
    FakeBridge bridge;
};

// A URL where nothing listens.
inline std::string closed_bridge_url() {
    FakeBridge gone;
    return gone.base_url();
}

}  // namespace orva::test
