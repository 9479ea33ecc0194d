// 1,000 tool requests through the tool runner against a Local Bridge on loopback, beside a
// plain libcurl loop that posts the same bodies with the same token header to the same
// server. The parts of the runner's own work are measured alone too, to show where its time
// goes: the policy reload and judgement, the tool_results insert, the audit row.
//
// The configuration directory lies under $TOOL_RUN_BENCH_DIR (default: the temporary folder).

#include <stdlib.h>

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <httplib.h>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/tools/audit.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "store/db_connection.h"
#include "store/tool_result_rows.h"

namespace {

namespace fs = std::filesystem;

constexpr int calls = 1000;
constexpr const char* token = "bench-token";
const orva::Json parameters = {{"path", "/srv/project/src/main.cpp"}};

std::string body_text() {
    return orva::json_text::column_text(
        orva::Json{{"tool", "read_file"}, {"parameters", parameters}});
}

// APPDATA/ORVA with the shared database, the token file and a policy that allows the tool;
// a loopback Local Bridge that answers every /tool/run at once.
class World {
public:
    World() {
        const char* base = std::getenv("TOOL_RUN_BENCH_DIR");
        std::string pattern =
            ((base != nullptr ? fs::path(base) : fs::temp_directory_path()) / "tool-run-XXXXXX")
                .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a folder from " + pattern);
        }
        root_ = pattern;
        ::setenv("APPDATA", root_.c_str(), 1);
        config_dir_ = root_ / "ORVA";
        orva::SharedStore store(config_dir_);
        orva::json_text::write_file(config_dir_ / "local_bridge_token.json",
                                    {{"local_bridge_token", token}, {"device_id", "bench"}});
        orva::json_text::write_file(
            config_dir_ / "execution_policy.json",
            orva::Json::parse(R"({"mode": "developer", "permissions": {"read_files": true}})"));

        server_.Post("/tool/run", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"success": true, "result": "int main() {}"})",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~World() {
        server_.stop();
        thread_.join();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const fs::path& config_dir() const { return config_dir_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    fs::path root_;
    fs::path config_dir_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

World& world() {
    static World instance;
    return instance;
}

void BM_RunTool(benchmark::State& state) {
    orva::ToolManager runner(orva::paths_in(world().config_dir()),
                             std::make_shared<const orva::ORVAAuth>(world().config_dir()),
                             world().url());
    for (auto _ : state) {
        const orva::Json result = runner.run_tool("read_file", parameters).to_json();
        if (!result.value("success", false)) {
            state.SkipWithError(result.dump().c_str());
            break;
        }
    }
}
BENCHMARK(BM_RunTool)->Iterations(calls)->Unit(benchmark::kMicrosecond);

// What libcurl alone costs for the same request: a new handle (and so a new connection) per
// call, as the runner's HTTP client does.
void BM_PlainCurlPost(benchmark::State& state) {
    const std::string url = world().url() + "/tool/run";
    const std::string body = body_text();
    const std::string token_header = std::string("X-ORVA-Local-Token: ") + token;
    std::string reply;
    for (auto _ : state) {
        CURL* curl = curl_easy_init();
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        headers = curl_slist_append(headers, token_header.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 30000L);
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
        const CURLcode code = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(code));
            break;
        }
        reply.clear();
    }
}
BENCHMARK(BM_PlainCurlPost)->Iterations(calls)->Unit(benchmark::kMicrosecond);

// The runner's request alone: the bridge client with its token read from the token file.
void BM_BridgeClientPost(benchmark::State& state) {
    const orva::BridgeClient client(
        world().url(),
        orva::bridge_token_of(std::make_shared<const orva::ORVAAuth>(world().config_dir())));
    const orva::Json body = orva::json_text::parse(body_text());
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.post("/tool/run", body));
    }
}
BENCHMARK(BM_BridgeClientPost)->Iterations(calls)->Unit(benchmark::kMicrosecond);

// The parts of the runner's own work, each alone.
void BM_PolicyReloadAndJudge(benchmark::State& state) {
    world();
    orva::PolicyManager& policy = orva::get_policy_manager(orva::paths_in(world().config_dir()));
    for (auto _ : state) {
        policy.reload();
        benchmark::DoNotOptimize(policy.check_tool_allowed("read_file", parameters));
        benchmark::DoNotOptimize(policy.requires_confirmation("read_file", parameters));
    }
}
BENCHMARK(BM_PolicyReloadAndJudge)->Iterations(calls)->Unit(benchmark::kMicrosecond);

void BM_ToolResultsInsert(benchmark::State& state) {
    const fs::path db_path = world().config_dir() / "data" / "orva_shared.db";
    orva::ToolResultRow row;
    row.user_id = "local-user";
    row.tool_name = "read_file";
    row.parameters_json = orva::json_text::column_text(parameters);
    row.result_json = R"({"success": true, "result": "int main() {}"})";
    row.success = true;
    row.requested_device_id = row.executed_device_id = "bench";
    row.module_id = "unknown-module";
    row.timestamp = "2026-01-01T00:00:00";
    for (auto _ : state) {
        orva::insert_tool_result(db_path, row);
    }
}
BENCHMARK(BM_ToolResultsInsert)->Iterations(calls)->Unit(benchmark::kMicrosecond);

// The part of an insert that is not the write: opening the file and reading its schema, which
// every statement's preparation needs on a fresh connection.
void BM_OpenAndPrepare(benchmark::State& state) {
    const fs::path db_path = world().config_dir() / "data" / "orva_shared.db";
    for (auto _ : state) {
        SQLite::Database db = orva::open_existing(db_path, orva::store_busy_timeout);
        SQLite::Statement statement(db, "SELECT id FROM tool_results WHERE id = ?");
        benchmark::DoNotOptimize(statement.getColumnCount());
    }
}
BENCHMARK(BM_OpenAndPrepare)->Iterations(calls)->Unit(benchmark::kMicrosecond);

void BM_AuditRow(benchmark::State& state) {
    world();
    const orva::AuditLogger& logger = orva::get_audit_logger();
    orva::AuditAction action;
    action.action_type = "tool_executed";
    action.tool_name = "read_file";
    action.parameters = parameters;
    action.result = {{"output", "int main() {}"}};
    action.success = true;
    for (auto _ : state) {
        logger.log_action(action);
    }
}
BENCHMARK(BM_AuditRow)->Iterations(calls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
