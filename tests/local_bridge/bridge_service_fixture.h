#pragma once

// Our Local Bridge, started in the test's process on a free loopback port, in a private
// %APPDATA% whose ORVA folder is the configuration directory: the token file, the policy
// and the audit log all land there.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "local_bridge/local_bridge_service.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace orva::test {

// Commands may run in `root`; writes too. Nothing is blocked but the built-in fragments.
inline std::string developer_policy(const std::filesystem::path& root) {
    Json policy = Json::object();
    policy["mode"] = "developer";
    policy["permissions"] = {
        {"read_files", true}, {"write_files", true}, {"execute_commands", true}};
    policy["allowed_roots"] = Json::array({paths::utf8(root)});
    policy["blocked_commands"] = Json::array({"shutdown", "rm -rf /"});
    return json_text::file_text(policy);
}

class BridgeServiceTest : public testing::Test {
protected:
    ~BridgeServiceTest() override { stop(); }

    std::filesystem::path config_dir() const { return appdata / "ORVA"; }
    // A process with APPDATA at `appdata`: the configuration directory is the suite's folder.
    Paths paths() const { return paths_in(config_dir()); }
    std::filesystem::path db_path() const { return config_dir() / "data" / "orva_shared.db"; }
    void write_policy(const std::string& text) const {
        write_file(config_dir() / "execution_policy.json", text);
    }

    void start(local_bridge_service::ToolLimits limits = {}) {
        local_bridge_service::ServiceOptions options;
        options.paths = paths();
        options.limits = limits;
        options.log = log;
        options.clock = clock;
        service = std::make_unique<local_bridge_service::LocalBridgeService>(options);
        service->bind();
        thread = std::thread([this] { service->run(); });
    }

    void stop() {
        if (service) {
            service->stop();
            thread.join();
            service.reset();
        }
    }

    httplib::Client client() const {
        httplib::Client c("127.0.0.1", service->port());
        c.set_read_timeout(std::chrono::seconds(30));
        return c;
    }
    httplib::Headers with_token() const { return {{"X-ORVA-Local-Token", service->token()}}; }

    // POST /tool/run with the token; the reply as JSON.
    Json run_tool(const std::string& tool, const Json& parameters) const {
        const Json body = {{"tool", tool}, {"parameters", parameters}};
        auto reply = client().Post("/tool/run", with_token(), body.dump(), "application/json");
        EXPECT_TRUE(reply) << "no reply";
        EXPECT_EQ(reply->status, 200) << reply->body;
        return json_text::parse(reply->body);
    }

    Json service_audit_rows() const {
        return query_rows(db_path(),
                          "SELECT * FROM audit_log_v522 WHERE module_id = 'quillbox-bridge' "
                          "ORDER BY rowid");
    }

    TempDir appdata;
    TempDir work;
    std::ostream* log = nullptr;  // the service's request log, when a test reads it
    Clock clock;                  // the service's clock
    std::unique_ptr<local_bridge_service::LocalBridgeService> service;
    std::thread thread;
};

}  // namespace orva::test
