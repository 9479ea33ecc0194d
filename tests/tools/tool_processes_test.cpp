// Eight processes running tools against one Local Bridge and one shared database at once.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "orva_core/process.h"
#include "tests/tools/tool_runner_fixture.h"

namespace orva {
namespace {

using namespace std::chrono_literals;

constexpr int process_count = 8;
constexpr int requests_each = 40;

// The workers find the policy and the audit log through APPDATA, as every application does.
class ToolProcesses : public test::ToolRunnerTest {
protected:
    // The base fixture is built before this member, so its temp folder already exists here; the
    // worker processes inherit the variable.
    test::EnvGuard appdata{"APPDATA", paths::utf8(env.temp.path())};
};

TEST_F(ToolProcesses, EightProcessesLoseNoRowAndFailNoRequest) {
    // One wall-clock moment, 1.5 seconds ahead, goes to every worker as milliseconds; a steady
    // clock's reading need not mean the same in another process.
    const auto at = std::chrono::system_clock::now() + 1500ms;
    const std::string start = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
    // Captures by reference, so `start` must outlive the futures below, whose destructors wait for
    // their threads.
    auto run_worker = [&](int worker) {
        std::vector<std::string> argv{TOOL_WORKER};
        argv.push_back(paths::utf8(env.config_dir()));
        argv.push_back(bridge.base_url());
        argv.push_back(start);
        argv.push_back(std::to_string(worker));
        argv.push_back(std::to_string(requests_each));
        process::Options options;
        options.timeout = 100s;
        options.capture_stderr = true;
        return process::run(argv, options);
    };
    std::vector<std::future<process::Result>> workers;
    for (int worker = 0; worker < process_count; ++worker) {
        // With std::launch::async each blocking run gets its own thread; deferred runs would go
        // one after another at get().
        workers.push_back(std::async(std::launch::async, run_worker, worker));
    }
    for (auto& worker : workers) {
        const process::Result result = worker.get();
        EXPECT_EQ(result.exit_code, 0) << result.error_output;
        EXPECT_EQ(result.output, std::to_string(requests_each) + "\n");
    }

    // 8 * 40 = 320 requests.
    constexpr std::size_t total = process_count * requests_each;
    EXPECT_EQ(bridge.requests().size(), total);
    const Json results = tool_results();
    const Json audited = audit_rows();
    // The sizes are asserted, not just expected, because the loop below indexes both lists up to
    // `total`.
    ASSERT_EQ(results.size(), total);
    ASSERT_EQ(audited.size(), total);
    std::set<std::string> result_conversations;
    std::set<std::string> audit_conversations;
    for (std::size_t i = 0; i < total; ++i) {
        result_conversations.insert(results[i]["conversation_id"].get<std::string>());
        audit_conversations.insert(audited[i]["conversation_id"].get<std::string>());
        EXPECT_EQ(results[i]["success"], 1);
        EXPECT_EQ(audited[i]["success"], 1);
    }
    // 320 distinct ids in 320 rows mean that no conversation was stored twice; the equal sets then
    // match each audit row to one result.
    EXPECT_EQ(result_conversations.size(), total);
    EXPECT_EQ(audit_conversations, result_conversations);
    EXPECT_EQ(json_text::column_text(results).find(test::bridge_token), std::string::npos);
}

}  // namespace
}  // namespace orva
