// The tool runner: policy, Local Bridge on loopback, tool_results and the audit log.

#include "orva_client_sdk/tools/tool_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orva_core/unicode.h"
#include "tests/tools/tool_runner_fixture.h"

namespace orva {
namespace {

using namespace std::chrono_literals;
using test::FakeReply;

std::string text(const Json& value) {
    return json_text::column_text(value);
}

// Searches the rendered text, so one call covers a single record or a whole table with all its
// columns.
bool holds_token(const Json& value) {
    return text(value).find(test::bridge_token) != std::string::npos;
}

class ToolManagerTest : public test::ToolRunnerTest {};

TEST_F(ToolManagerTest, EachAnswerOfTheBridgeBecomesItsRecordAndRows) {
    const std::string run_url = bridge.base_url() + "/tool/run";
    const std::string msg401 = ToolManager::HTTP_401_MESSAGE;
    struct Case {
        const char* name;
        // Filled by position: status, body, content type, delay, and the path of a redirect to the
        // other port.
        FakeReply reply;
        std::string returned;  // run_tool's record; a prefix for the error texts marked so
        // Applies to returned, stored and audited alike. Such expected texts stop in the middle of
        // the JSON string, without closing quote or brace, because the error goes on with details
        // that the test leaves open.
        bool prefix_only;
        // The bridge's reply as it came, or for an error the returned record without its "success"
        // key.
        std::string stored;   // tool_results.result_json
        // Shorter than the stored text: a reply is reduced to its result under "output", and an
        // error's "_http_status" is renamed "http_status".
        std::string audited;  // audit_log_v522.result_json
        // tool_executed means that the bridge gave a usable answer, even one that reports failure;
        // tool_error means that no such answer came.
        const char* action;
        // Goes into both tables as 1 or 0. A reply without a success flag counts as 0, although
        // its action is tool_executed.
        int success;
    };
    // Under "output" the result is always text: "done" stays as it is, null becomes "null", and
    // {"n": 7} becomes the string "{\"n\": 7}" with its quotes escaped. Status 401 has a message
    // of its own, while 500 gets the general one with status, method and URL. The slow reply takes
    // 1500 ms, longer than the fixture's time-out.
    const std::vector<Case> cases = {
        {"success",
         {200, R"({"success": true, "result": "done"})"},
         R"({"success": true, "result": "done"})",
         false,
         R"({"success": true, "result": "done"})",
         R"({"output": "done"})",
         "tool_executed",
         1},
        {"failure",
         {200, R"({"success": false, "result": null, "error": "no file"})"},
         R"({"success": false, "result": null, "error": "no file"})",
         false,
         R"({"success": false, "result": null, "error": "no file"})",
         R"({"output": "null"})",
         "tool_executed",
         0},
        {"no success flag",
         {200, R"({"result": {"n": 7}})"},
         R"({"result": {"n": 7}})",
         false,
         R"({"result": {"n": 7}})",
         R"({"output": "{\"n\": 7}"})",
         "tool_executed",
         0},
        {"401",
         {401, R"({"detail": "bad token"})"},
         text(Json{{"success", false}, {"error", msg401}, {"_http_status", 401}}),
         false,
         text(Json{{"error", msg401}, {"_http_status", 401}}),
         text(Json{{"error", msg401}, {"http_status", 401}}),
         "tool_error",
         0},
        {"500",
         {500, "<h1>Internal</h1>", "text/html"},
         text(Json{{"success", false},
                   {"error", "HTTP 500 Server Error for POST " + run_url},
                   {"_http_status", 500}}),
         false,
         text(Json{{"error", "HTTP 500 Server Error for POST " + run_url}, {"_http_status", 500}}),
         text(Json{{"error", "HTTP 500 Server Error for POST " + run_url}, {"http_status", 500}}),
         "tool_error",
         0},
        {"an HTML page",
         {200, "<html><body>Login</body></html>", "text/html"},
         R"({"success": false, "error": "Local Bridge reply to POST )" + run_url + " is not JSON",
         true,
         R"({"error": "Local Bridge reply to POST )" + run_url + " is not JSON",
         R"({"error": "Local Bridge reply to POST )" + run_url + " is not JSON",
         "tool_error",
         0},
        {"not an object",
         {200, R"(["done"])"},
         R"({"success": false, "error": "Local Bridge reply to POST )" + run_url +
             R"( is not a JSON object"})",
         false,
         R"({"error": "Local Bridge reply to POST )" + run_url + R"( is not a JSON object"})",
         R"({"error": "Local Bridge reply to POST )" + run_url + R"( is not a JSON object"})",
         "tool_error",
         0},
        {"slower than the time-out",
         {200, R"({"success": true})", "application/json", 1500ms},
         R"({"success": false, "error": "HTTP POST )" + run_url + " failed: Timeout",
         true,
         R"({"error": "HTTP POST )" + run_url + " failed: Timeout",
         R"({"error": "HTTP POST )" + run_url + " failed: Timeout",
         "tool_error",
         0},
        // A request that carries the token never leaves the bridge's origin.
        {"a redirect to another port",
         {200, "", "", 0ms, "/tool/run"},
         R"({"success": false, "error": "HTTP POST )" + run_url +
             " refused: a redirect to another origin",
         true,
         R"({"error": "HTTP POST )" + run_url + " refused: a redirect to another origin",
         R"({"error": "HTTP POST )" + run_url + " refused: a redirect to another origin",
         "tool_error",
         0},
    };
    const Json parameters = {{"path", "/srv/a.txt"}};
    // One call per case adds one row to each table, so i picks out the case's own rows. A case
    // that wrote no row or two would put all later ones out of step.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        bridge.set_reply("/tool/run", c.reply);
        const Json returned = runner().run_tool("read_file", parameters).to_json();

        // Takes the mode from the current case, so the same three checks serve for whole texts and
        // prefixes. EXPECT_PRED2 prints both strings when they do not match.
        auto matches = [&](const std::string& actual, const std::string& expected) {
            return c.prefix_only ? actual.starts_with(expected) : actual == expected;
        };
        EXPECT_PRED2(matches, text(returned), c.returned) << c.name;
        const Json stored = tool_results().at(i);
        EXPECT_PRED2(matches, stored["result_json"].get<std::string>(), c.stored) << c.name;
        EXPECT_EQ(stored["success"], c.success) << c.name;
        const Json audited = audit_rows().at(i);
        EXPECT_PRED2(matches, audited["result_json"].get<std::string>(), c.audited) << c.name;
        EXPECT_EQ(audited["action_type"], c.action) << c.name;
        EXPECT_EQ(audited["success"], c.success) << c.name;

        // The newest request is this case's. Even the cases that end in an error have reached the
        // bridge, with the token attached.
        const test::SeenRequest sent = bridge.requests().back();
        EXPECT_EQ(sent.path, "/tool/run") << c.name;
        // Compared as literal text, which fixes the order of the keys and the spacing on the wire.
        EXPECT_EQ(sent.body, R"({"tool": "read_file", "parameters": {"path": "/srv/a.txt"}})");
        EXPECT_EQ(sent.token, test::bridge_token) << c.name;
        EXPECT_FALSE(holds_token(returned)) << c.name;
    }
    // The redirect case was refused on the client's side: the other port saw no request at all,
    // not even one without the token.
    EXPECT_TRUE(bridge.elsewhere_requests().empty());
    // Whole tables are searched here, so the token may not turn up in any column, error texts
    // included.
    EXPECT_FALSE(holds_token(tool_results()));
    EXPECT_FALSE(holds_token(audit_rows()));
}

TEST_F(ToolManagerTest, RowsCarryTheRequestTheCallerAndTheDevice) {
    // Written before the runner is made, so that its auth object finds a user id.
    test::write_file(env.config_dir() / "auth_tokens.json", R"({"user_id": "u-7"})");
    ToolRunOptions options;
    options.conversation_id = "c-1";
    options.project_id = "p-1";
    options.module_id = "orva_quillbox";
    const Json parameters = {{"path", "/srv/ä.txt"}};
    runner().run_tool("read_file", parameters, options);
    runner().run_tool("read_file", parameters);

    const Json rows = tool_results();
    // Stops the test if a row is missing, since rows[0] and rows[1] are used from here on.
    ASSERT_EQ(rows.size(), 2u);
    const Json& row = rows[0];
    EXPECT_EQ(row["id"].get<std::string>().size(), 36u);
    // Ids are new on each run, so only their length and their being different can be checked.
    EXPECT_NE(row["id"], rows[1]["id"]);
    EXPECT_EQ(row["user_id"], "u-7");
    EXPECT_EQ(row["conversation_id"], "c-1");
    EXPECT_EQ(row["project_id"], "p-1");
    EXPECT_EQ(row["tool_name"], "read_file");
    EXPECT_EQ(row["parameters_json"], R"({"path": "/srv/ä.txt"})");
    EXPECT_EQ(row["requested_device_id"], "dev-1");
    EXPECT_EQ(row["executed_device_id"], "dev-1");
    EXPECT_EQ(row["requested_module_id"], "orva_quillbox");
    EXPECT_EQ(row["executed_module_id"], "orva_quillbox");
    EXPECT_EQ(row["approval_id"], nullptr);
    EXPECT_EQ(row["sync_state"], "local");
    // Both columns hold the same moment, so their difference says nothing about how long the tool
    // ran.
    EXPECT_EQ(row["started_at"], row["completed_at"]);

    const Json audited = audit_rows();
    EXPECT_EQ(audited[0]["module_id"], "orva_quillbox");
    EXPECT_EQ(audited[0]["conversation_id"], "c-1");
    EXPECT_EQ(audited[0]["device_id"], "dev-1");
    // The audit row says "local" although the user is known; the id u-7 is found only in
    // tool_results.
    EXPECT_EQ(audited[0]["user_id"], "local");
    // Without a module: "unknown-module" in tool_results, null in the audit row.
    EXPECT_EQ(rows[1]["requested_module_id"], "unknown-module");
    EXPECT_EQ(rows[1]["executed_module_id"], "unknown-module");
    EXPECT_EQ(rows[1]["conversation_id"], nullptr);
    EXPECT_EQ(audited[1]["module_id"], nullptr);
    // The result row is stamped after the request and before its audit row.
    EXPECT_LE(rows[0]["started_at"].get<std::string>(),
              audited[0]["created_at"].get<std::string>());
}

TEST_F(ToolManagerTest, LongResultsAreCutInTheAuditRowAndKeptInToolResults) {
    // Each é takes two bytes, so 1500 characters are 3000 bytes. A cut that counted bytes would
    // keep only 500 characters and fail below.
    const std::string long_result = unicode::encode(std::u32string(1500, U'é'));
    bridge.set_reply("/tool/run", {200, text(Json{{"success", true}, {"result", long_result}})});
    const Json returned = runner().run_tool("read_file", Json::object()).to_json();
    EXPECT_EQ(returned["result"], long_result);
    // The result is cut before it is wrapped in "output", so the audit text remains valid JSON and
    // can be parsed here.
    EXPECT_EQ(Json::parse(audit_rows()[0]["result_json"].get<std::string>())["output"],
              unicode::cut(long_result, 1000));
    EXPECT_EQ(Json::parse(tool_results()[0]["result_json"].get<std::string>())["result"],
              long_result);

    // With 30000 characters the reply is over the limit of tool_results too, which the first reply
    // was not.
    const std::string huge_result = unicode::encode(std::u32string(30000, U'ж'));
    const std::string huge_reply = text(Json{{"success", true}, {"result", huge_result}});
    bridge.set_reply("/tool/run", {200, huge_reply});
    runner().run_tool("read_file", Json::object());
    // Here the finished JSON text is cut, not the result inside it. The column then ends within
    // the string, without closing quote and brace, and can no longer be parsed.
    const std::string stored = tool_results()[1]["result_json"];
    EXPECT_EQ(unicode::length(stored), 20000u);
    EXPECT_EQ(stored, unicode::cut(huge_reply, 20000));
    // The 14 characters are the wrapping around the cut result: 11 for the brace, the key, the
    // colon and the blank, two for the quotes and one for the closing brace.
    EXPECT_EQ(unicode::length(audit_rows()[1]["result_json"].get<std::string>()), 1000u + 14);
}

TEST_F(ToolManagerTest, WithTheBridgeDownTheConnectionErrorIsReturnedAndRecorded) {
    const std::string url = test::closed_bridge_url();
    // The nullopt keeps the fixture's own database; only the bridge's address changes.
    const Json returned = runner(std::nullopt, url).run_tool("read_file", Json::object()).to_json();
    EXPECT_EQ(returned["success"], false);
    EXPECT_TRUE(
        returned["error"].get<std::string>().starts_with("HTTP POST " + url + "/tool/run failed: "))
        << returned;
    // No reply came, so there is no status to report. The key appears only with an HTTP error such
    // as 401 or 500.
    EXPECT_FALSE(returned.contains("_http_status"));
    ASSERT_EQ(tool_results().size(), 1u);
    // The end of the error text depends on the system, so the expected rows are built from the
    // returned error.
    EXPECT_EQ(tool_results()[0]["result_json"], text(Json{{"error", returned["error"]}}));
    EXPECT_EQ(audit_rows()[0]["action_type"], "tool_error");
    EXPECT_EQ(audit_rows()[0]["result_json"], text(Json{{"error", returned["error"]}}));
}

TEST_F(ToolManagerTest, APolicyRefusalIsAuditedAndNothingIsSent) {
    env.write_policy("");  // unreadable: the default policy, "suggest_only"
    const Json refused = runner().run_tool("execute_command", {{"command", "ls"}}).to_json();
    EXPECT_EQ(text(refused),
              R"({"success": false, "error": "[POLICY BLOCKED] Mode suggest_only blocks )"
              R"(execute_command"})");
    EXPECT_TRUE(bridge.requests().empty());
    // A refused request leaves its trace only in the audit log; tool_results is for requests that
    // passed the policy.
    EXPECT_TRUE(tool_results().empty());
    ASSERT_EQ(audit_rows().size(), 1u);
    // The caller's text starts with "[POLICY BLOCKED]", but the audit row keeps the bare reason,
    // as its action already says that the tool was blocked.
    EXPECT_EQ(audit_rows()[0]["action_type"], "tool_blocked");
    EXPECT_EQ(audit_rows()[0]["result_json"],
              R"({"error": "Mode suggest_only blocks execute_command"})");
    EXPECT_EQ(audit_rows()[0]["success"], 0);

    // Every request reloads the policy: an edit counts at once.
    ToolManager same_runner = runner();
    env.write_policy(test::open_policy);
    ToolRunOptions confirmed;
    confirmed.confirmed = true;
    EXPECT_EQ(same_runner.run_tool("execute_command", {{"command", "ls"}}, confirmed)
                  .to_json()["success"],
              true);
    // Capitals and the trailing blank do not keep the mode from being recognised. Under it even a
    // confirmed call is blocked: the refusal is a policy block, not a request for confirmation.
    env.write_policy(R"({"mode": "Confirm_Each ", "permissions": {"read_files": true}})");
    EXPECT_EQ(same_runner.run_tool("read_file", Json::object(), confirmed).to_json()["error"],
              "[POLICY BLOCKED] Action 'read_file' requires confirmation");
    // Of the three calls only the middle one was sent, but each has its audit row: blocked,
    // executed, blocked.
    EXPECT_EQ(bridge.requests().size(), 1u);
    EXPECT_EQ(audit_rows().size(), 3u);
}

TEST_F(ToolManagerTest, ARequestNeedingConfirmationIsNeitherSentNorRecordedUntilConfirmed) {
    const std::string root = paths::utf8(env.temp.path());
    // dump() adds the quotes and escapes the path, so a Windows path with backslashes still gives
    // valid JSON.
    env.write_policy(R"({"mode": "developer", "permissions": {"execute_commands": true},
                        "allowed_roots": [)" +
                     Json(root).dump() + "]}");
    const Json parameters = {{"command", "git status"}, {"cwd", root}};
    // This is neither a run nor a block: the caller is asked to repeat the call with confirmed
    // set, and until then nothing is written, not even to the audit log.
    EXPECT_EQ(text(runner().run_tool("execute_command", parameters).to_json()),
              R"({"success": false, "error": "[REQUIRES CONFIRMATION] Action 'execute_command' )"
              R"(needs confirmed=true"})");
    EXPECT_TRUE(bridge.requests().empty());
    EXPECT_TRUE(tool_results().empty());
    EXPECT_TRUE(audit_rows().empty());

    ToolRunOptions confirmed;
    confirmed.confirmed = true;
    EXPECT_EQ(runner().run_tool("execute_command", parameters, confirmed).to_json()["success"],
              true);
    // The confirmation stays on this side; the body sent to the bridge does not mention it.
    EXPECT_EQ(bridge.requests().at(0).body,
              text(Json{{"tool", "execute_command"}, {"parameters", parameters}}));
}

TEST_F(ToolManagerTest, TheProjectPathBoundsWrites) {
    const std::string project = paths::utf8(env.temp / "project");
    env.write_policy(R"({"mode": "developer", "permissions": {"write_files": true}})");
    ToolManager manager = runner();
    const Json outside = {{"file_path", "/elsewhere/a.txt"}};
    // With no project path set, the same write is allowed anywhere. This call shows that the later
    // refusal comes from the path alone.
    EXPECT_EQ(manager.run_tool("write_file", outside).to_json()["success"], true);
    // Takes effect on a manager already in use, from its next call on.
    manager.set_project_path(project);
    EXPECT_EQ(manager.run_tool("write_file", outside).to_json()["error"],
              "[POLICY BLOCKED] Write outside project denied: /elsewhere/a.txt");
    EXPECT_EQ(
        manager.run_tool("write_file", {{"file_path", project + "/a.txt"}}).to_json()["success"],
        true);
}

TEST_F(ToolManagerTest, WithoutASharedDatabaseTheRequestIsSentButNoRowIsWritten) {
    // A fresh folder without data/orva_shared.db takes the place of the fixture's own.
    test::TempDir elsewhere;
    const Json returned = runner(elsewhere.path()).run_tool("read_file", Json::object()).to_json();
    EXPECT_EQ(returned["success"], true);
    EXPECT_EQ(bridge.requests().size(), 1u);
    // The runner must not create the missing database.
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "data" / "orva_shared.db"));
    // tool_results() reads the fixture's database, so the row was not written there instead.
    EXPECT_TRUE(tool_results().empty());
    EXPECT_EQ(audit_rows().size(), 1u);  // the audit log lives in %APPDATA%/ORVA
}

TEST_F(ToolManagerTest, AFailingToolResultsWriteIsSilent) {
    test::exec_sql(env.db_path(), "DROP TABLE tool_results");
    const Json returned = runner().run_tool("read_file", Json::object()).to_json();
    EXPECT_EQ(text(returned), R"({"success": true, "result": "done"})");
    // Both rows normally share one commit, so this also shows that the failed insert does not take
    // the audit row down with it.
    EXPECT_EQ(audit_rows().size(), 1u);
    EXPECT_EQ(audit_rows()[0]["success"], 1);
}

// Unlike a lost tool_results row, a lost audit row is reported to the caller.
TEST_F(ToolManagerTest, AFailingAuditWriteReportsTheOutcomeAfterItsToolResultsRow) {
    ToolManager manager = runner();  // creates the audit table first
    test::exec_sql(env.db_path(), "DROP TABLE audit_log_v522");
    try {
        manager.run_tool("read_file", Json::object());
        FAIL() << "no error";
    } catch (const ToolAuditError& e) {
        // The tool has already run when the audit write fails. The exception therefore carries its
        // outcome, and a caller must not take the error to mean that nothing was done.
        EXPECT_EQ(text(e.result().to_json()), R"({"success": true, "result": "done"})");
        EXPECT_NE(std::string(e.what()).find("audit_log_v522"), std::string::npos) << e.what();
    }
    // The row written before the failure is kept.
    EXPECT_EQ(tool_results().size(), 1u);
}

TEST_F(ToolManagerTest, AnExecutedRequestCommitsItsTwoRowsAtOnce) {
    ToolManager manager = runner();
    // Read after the manager is made, because setting up the audit table may commit on its own.
    const std::uint32_t before = test::commit_counter(env.db_path());

    manager.run_tool("read_file", Json::object());

    // Two separate commits would give 2. The unsigned difference stays right even if the counter
    // wraps round.
    EXPECT_EQ(test::commit_counter(env.db_path()) - before, 1u);
    EXPECT_EQ(tool_results().size(), 1u);
    EXPECT_EQ(audit_rows().size(), 1u);
}

TEST_F(ToolManagerTest, ListToolsGivesTheBridgesListOrAnEmptyOne) {
    EXPECT_EQ(runner().list_tools(),
              Json::parse(R"([{"name": "read_file"}, {"name": "execute_command"}])"));
    EXPECT_EQ(bridge.requests().at(0).token, test::bridge_token);
    // In order: no "tools" key, tools that are not a list, an error status with an otherwise good
    // list, a body that is not JSON, and a reply slower than the time-out. None throws, so a
    // caller cannot tell a broken bridge from one without tools.
    const FakeReply failures[] = {
        {200, R"({"other": []})"},
        {200, R"({"tools": "read_file"})"},
        {500, R"({"tools": [1]})"},
        {200, "<html/>", "text/html"},
        {200, R"({"tools": [1]})", "application/json", 1500ms},
    };
    for (const FakeReply& reply : failures) {
        bridge.set_reply("/tools", reply);
        EXPECT_EQ(runner().list_tools(), Json::array()) << reply.body;
    }
    EXPECT_EQ(runner(std::nullopt, test::closed_bridge_url()).list_tools(), Json::array());

    // A GET may follow a redirect to another origin, but without the token.
    bridge.set_reply("/tools", {200, "", "", 0ms, "/tools"});
    // Unlike the POST of run_tool, this request does arrive at the other port; what matters is
    // that the token was dropped on the way.
    EXPECT_EQ(runner().list_tools(), Json::array());
    ASSERT_EQ(bridge.elsewhere_requests().size(), 1u);
    EXPECT_EQ(bridge.elsewhere_requests()[0].path, "/tools");
    EXPECT_EQ(bridge.elsewhere_requests()[0].token, std::nullopt);
}

TEST_F(ToolManagerTest, TheProductWaitsTheContractsTimeOuts) {
    // No time-outs are passed, so the defaults apply. The extra slash at the end is taken off, or
    // paths such as /tool/run would be joined with two.
    const ToolManager manager(env.paths(), nullptr, bridge.base_url() + "/");
    EXPECT_EQ(manager.client().base_url(), bridge.base_url());
    EXPECT_EQ(manager.client().timeouts().tool_run, 30s);
    EXPECT_EQ(manager.client().timeouts().request, 20s);
}

}  // namespace
}  // namespace orva
