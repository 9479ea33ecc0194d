#pragma once

// The real window on the SDK's real parts: a private suite's folder that holds the
// settings, the Local Bridge's token file, the policy and the shared database; a Local Bridge
// and a cloud AI service on loopback, found through sdk_config.json and ORVA_LOCAL_BRIDGE_URL.

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "tests/app/window_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace quillbox::test {

inline constexpr const char* BRIDGE_TOKEN = "bridge-token-7c1e";

// A cloud AI service on loopback: answers /api/summit/ask with a fixed reply and keeps the
// bodies and the "Authorization" headers it was sent.
class AiService {
public:
    AiService()
        : server_([this](httplib::Server& server) {
              server.Post("/api/summit/ask",
                          [this](const httplib::Request& request, httplib::Response& response) {
                              std::this_thread::sleep_for(delay());
                              std::lock_guard lock(mutex_);
                              bodies_.push_back(orva::json_text::parse(request.body));
                              authorizations_.push_back(request.get_header_value("Authorization"));
                              response.status = status_;
                              response.set_content(reply_, content_type_);
                          });
          }) {}

    std::string base_url() const { return server_.base_url(); }
    void set_reply(int status, std::string body, std::string content_type = "application/json") {
        std::lock_guard lock(mutex_);
        status_ = status;
        reply_ = std::move(body);
        content_type_ = std::move(content_type);
    }
    // How long the service waits before it answers.
    void set_delay(std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        delay_ = delay;
    }
    std::chrono::milliseconds delay() const {
        std::lock_guard lock(mutex_);
        return delay_;
    }
    std::vector<orva::Json> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::vector<std::string> authorizations() const {
        std::lock_guard lock(mutex_);
        return authorizations_;
    }

private:
    mutable std::mutex mutex_;
    int status_ = 200;
    std::chrono::milliseconds delay_{0};
    std::string reply_ = R"({"answer": "Use a smaller function.", "rounds": 2})";
    std::string content_type_ = "application/json";
    std::vector<orva::Json> bodies_;
    std::vector<std::string> authorizations_;
    orva::test::LoopbackServer server_;
};

// Every request of the window allowed inside `root`: commands may run there and files may be
// written inside the project.
inline std::string developer_policy(const std::filesystem::path& root) {
    orva::Json policy{
        {"mode", "developer"},
        {"permissions", {{"read_files", true}, {"write_files", true}, {"execute_commands", true}}},
        {"allowed_roots", orva::Json::array({orva::paths::utf8(root)})},
        {"blocked_commands", orva::Json::array()}};
    return orva::json_text::file_text(policy);
}

class SdkWindowTest : public WindowTest {
protected:
    void SetUp() override {
        orva::test::write_file(config_dir() / "local_bridge_token.json",
                               std::string(R"({"local_bridge_token": ")") + BRIDGE_TOKEN +
                                   R"(", "device_id": "dev-quill"})");
        // The settings as the facade creates them (the bridge's URL from
        // ORVA_LOCAL_BRIDGE_URL), then pointed at the loopback AI service.
        orva::Json settings = orva::sdk_config::load(config_dir());
        settings["server_url"] = ai.base_url();
        if (explicit_bridge_url) {
            settings["local_bridge_url"] = *explicit_bridge_url;
        }
        orva::sdk_config::save(config_dir(), settings);
        before_window();
        WindowTest::SetUp();
    }

    // What a test must place before the window starts.
    virtual void before_window() {}

    std::filesystem::path config_dir() const { return dir / "appdata" / "ORVA"; }
    std::filesystem::path db_path() const { return config_dir() / "data" / "orva_shared.db"; }
    void write_policy(const std::string& text) const {
        orva::test::write_file(config_dir() / "execution_policy.json", text);
    }

    orva::Json tool_results() const {
        return orva::test::query_rows(
            db_path(),
            "SELECT tool_name, parameters_json, success, requested_module_id FROM tool_results "
            "ORDER BY rowid");
    }
    orva::Json audit_rows() const {
        return orva::test::query_rows(db_path(),
                                      "SELECT action_type, tool_name, module_id, success "
                                      "FROM audit_log_v522 ORDER BY rowid");
    }
    // The /tool/run bodies the bridge received, in order.
    std::vector<orva::Json> tool_requests() const {
        std::vector<orva::Json> bodies;
        for (const auto& request : bridge.requests()) {
            if (request.path == "/tool/run") {
                bodies.push_back(orva::json_text::parse(request.body));
            }
        }
        return bodies;
    }

    orva::test::FakeBridge bridge;
    AiService ai;
    orva::test::EnvGuard bridge_env{"ORVA_LOCAL_BRIDGE_URL", bridge.base_url()};
    std::optional<std::string> explicit_bridge_url;
};

}  // namespace quillbox::test
