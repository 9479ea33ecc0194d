// The orva commands over the bridge client, its managers and the tool runner, run as the
// built program against a Local Bridge on loopback.

#include <gtest/gtest.h>

#include <string>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/platform.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/orva_cli.h"
#include "tests/support/test_db.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

// Fixture for running the built program with its configuration in a folder of the test's own. The
// constructor writes the token file first, then a test runs commands through run, ok_json or
// failed_json and compares what was printed with the requests that the fake bridge recorded.
// Policy, audit log and stored rows are read back from the same folders that the program used.
class BridgeCli : public test::OrvaCliTest {
protected:
    BridgeCli() {
        test::write_file(dir / "local_bridge_token.json",
                         R"({"local_bridge_token": "cli-token", "device_id": "dev-c"})");
    }

    test::AppDataEnv appdata;  // the policy and the audit log
    test::FakeBridge bridge;
    // Has to come after bridge: members are initialised in declaration order, and this one calls
    // bridge.base_url(). The added slash makes the runs depend on the client dropping trailing
    // slashes.
    test::EnvGuard bridge_url{"ORVA_LOCAL_BRIDGE_URL", bridge.base_url() + "/"};
};

// The bridge is destroyed on return, after its URL has been copied into the result, so nothing
// listens there any more.
std::string closed_url() {
    test::FakeBridge gone;
    return gone.base_url();
}

TEST_F(BridgeCli, BridgeHealthShowsStatusAndReplyAndFailsWhenUnreachable) {
    EXPECT_EQ(ok_json({"bridge", "health"}),
              Json::parse(R"({"status": 200, "reply": {"status": "ok"}})"));
    // The fixture has written a token, so its absence here comes from the health command itself.
    EXPECT_EQ(bridge.requests().at(0).token, std::nullopt);
    bridge.set_reply("/health", {503, "starting", "text/plain"});
    // The status alone makes the command fail. The body is not JSON, so it is shown as a string
    // instead of a nested object.
    EXPECT_EQ(failed_json({"bridge", "health"}),
              Json::parse(R"({"status": 503, "reply": "starting"})"));

    // The URL was stored in sdk_config.json at the first start; the variable no longer counts.
    const std::string url = closed_url();
    test::write_file(dir / "sdk_config.json", R"({"local_bridge_url": ")" + url + R"("})");
    // The variable points at the live bridge: if it still counted, the next run would succeed
    // instead of failing.
    const test::EnvGuard ignored("ORVA_LOCAL_BRIDGE_URL", bridge.base_url());
    const process::Result down = run({"bridge", "health"});
    EXPECT_EQ(down.exit_code, 1);
    EXPECT_NE(down.error_output.find("HTTP GET " + url + "/health failed"), std::string::npos)
        << down.error_output;
}

TEST_F(BridgeCli, ABrokenSettingsFileIsAnErrorThatNamesIt) {
    // Syntax errors (nothing at all, a cut-off object, a byte order mark before the object) stand
    // beside valid JSON of the wrong shape: a list, and a URL that is a number or null.
    const char* broken[] = {"",   R"({"local_bridge_url": )",   "\xEF\xBB\xBF{}",
                            "[]", R"({"local_bridge_url": 5})", R"({"local_bridge_url": null})"};
    for (const char* content : broken) {
        test::write_file(dir / "sdk_config.json", content);
        for (const char* command : {"tools", "modules"}) {
            const process::Result result = run({command, "list"});
            EXPECT_EQ(result.exit_code, 1) << content;
            EXPECT_NE(result.error_output.find("sdk_config.json"), std::string::npos)
                << content << ": " << result.error_output;
        }
        // The failed runs must leave the file byte for byte as it was, so that its owner can still
        // repair it.
        EXPECT_EQ(test::read_file(dir / "sdk_config.json"), content);
    }
    // The environment names a live bridge, so this shows that no run fell back to it when the file
    // could not be used.
    EXPECT_TRUE(bridge.requests().empty());
}

TEST_F(BridgeCli, ToolsListAndRunGoThroughTheRunner) {
    EXPECT_EQ(ok_json({"tools", "list"}),
              Json::parse(R"([{"name": "read_file"}, {"name": "execute_command"}])"));
    EXPECT_EQ(bridge.requests().at(0).token, "cli-token");

    // Refused by the default policy: the record is printed, and the exit code says it failed.
    EXPECT_EQ(failed_json({"tools", "run", "execute_command", R"({"command": "ls"})"}),
              Json::parse(R"({"success": false,
                  "error": "[POLICY BLOCKED] Mode suggest_only blocks execute_command"})"));
    // Still only the request of the list command: the policy refused the run before anything was
    // sent.
    EXPECT_EQ(bridge.requests().size(), 1u);

    SharedStore store(dir.path());
    // This policy permits the command but still asks for a confirmation, so the next run, without
    // --confirmed, fails with another message than the first.
    appdata.write_policy(R"({"mode": "developer", "permissions": {"execute_commands": true,
                             "actions_outside_project": true}})");
    EXPECT_EQ(failed_json({"tools", "run", "execute_command", R"({"command": "ls"})"})["error"],
              "[REQUIRES CONFIRMATION] Action 'execute_command' needs confirmed=true");
    // A reply that is neither a success nor JSON: the run must still print a record, with the
    // status in _http_status.
    bridge.set_reply("/tool/run", {500, "down"});
    const Json failed =
        failed_json({"tools", "run", "execute_command", R"({"command": "ls"})", "--confirmed",
                     "--module", "orva_cli", "--conversation", "c-1", "--project-id", "p-1"});
    EXPECT_EQ(failed["_http_status"], 500);
    // Only the tool and its parameters go over the wire. The confirmation and the module,
    // conversation and project ids stay on this side, the ids in the row checked below.
    EXPECT_EQ(bridge.requests().back().body,
              R"({"tool": "execute_command", "parameters": {"command": "ls"}})");

    const Json rows = test::query_rows(store.db_path(), "SELECT * FROM tool_results");
    // Of the three runs of the tool, only the one that reached the bridge left a row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["requested_module_id"], "orva_cli");
    EXPECT_EQ(rows[0]["conversation_id"], "c-1");
    EXPECT_EQ(rows[0]["project_id"], "p-1");
    // No option gave this id; it is the device_id of the token file.
    EXPECT_EQ(rows[0]["requested_device_id"], "dev-c");
    // Sorted by rowid, so the order of events is checked too: a refusal first, the failed reply
    // last.
    EXPECT_EQ(test::query_rows(appdata.db_path(),
                               "SELECT action_type FROM audit_log_v522 ORDER BY rowid"),
              Json::parse(R"([{"action_type": "tool_blocked"}, {"action_type": "tool_error"}])"));
}

// The 401 text names the Windows path as the suite has always written it; the terminal is
// also told the token file's real place.
TEST_F(BridgeCli, ARejectedTokenIsPointedToOnThisSystem) {
    // Reading has to be permitted, or the policy would refuse the run and the 401 would never be
    // met.
    appdata.write_policy(R"({"mode": "developer", "permissions": {"read_files": true}})");
    bridge.set_reply("/tool/run", {401, "no"});
    const process::Result result = run({"tools", "run", "read_file", R"({"file_path": "a"})"});
    EXPECT_EQ(result.exit_code, 1);
    // Standard output has to parse as JSON by itself, which is why the extra hint below goes to
    // the error output.
    const Json record = json_text::parse(result.output);
    EXPECT_NE(
        record["error"].get<std::string>().find("verify %APPDATA%\\ORVA\\local_bridge_token.json."),
        std::string::npos)
        << result.output;
    // The line breaks in the searched text make sure that the hint has a line to itself and ends
    // with the path.
    EXPECT_NE(result.error_output.find("\norva: the token file on this system is " +
                                       (dir / "local_bridge_token.json").string() + "\n"),
              std::string::npos)
        << result.error_output;
}

TEST_F(BridgeCli, ToolsRunWithTheProjectBoundsWrites) {
    appdata.write_policy(R"({"mode": "developer", "permissions": {"write_files": true}})");
    // The path lies outside /srv/project, so it is refused although the policy permits writing.
    EXPECT_EQ(failed_json({"tools", "run", "write_file", R"({"file_path": "/etc/x"})", "--project",
                           "/srv/project"})["error"],
              "[POLICY BLOCKED] Write outside project denied: /etc/x");
    // The same path without --project: there is no folder to be outside of, and the run succeeds.
    EXPECT_EQ(ok_json({"tools", "run", "write_file", R"({"file_path": "/etc/x"})"})["success"],
              true);
}

TEST_F(BridgeCli, ParametersThatAreNotAJsonObjectAreRefused) {
    // "[1]" and "7" are valid JSON but not objects, and "{" is not JSON. Each message has to name
    // the argument at fault.
    for (const char* parameters : {"[1]", "{", "7"}) {
        const process::Result result = run({"tools", "run", "read_file", parameters});
        EXPECT_NE(result.exit_code, 0) << parameters;
        EXPECT_NE(result.error_output.find("PARAMS_JSON"), std::string::npos) << parameters;
    }
    EXPECT_NE(run({"modules", "launch", "m", "[]"}).exit_code, 0);
    // A Windows command line is UTF-16: bytes that are not UTF-8 cannot reach a program there.
    if constexpr (!platform::is_windows) {
        // The byte 0xFF occurs nowhere in UTF-8. The payload is valid here, so the ID alone causes
        // the refusal, with the exit code of a wrong call.
        const process::Result bad_id = run({"modules", "launch", "m\xff", "{}"});
        EXPECT_EQ(bad_id.exit_code, 2);
        EXPECT_NE(bad_id.error_output.find("ID is not valid UTF-8"), std::string::npos);
    }
    // Every call above was refused before a request was made.
    EXPECT_TRUE(bridge.requests().empty());
}

TEST_F(BridgeCli, ModulesListAndLaunch) {
    EXPECT_EQ(ok_json({"modules", "list"}), Json::parse(R"({"orva_vault": {"name": "Vault"}})"));
    EXPECT_EQ(ok_json({"modules", "launch", "orva_vault", R"({"page": 1})"}),
              Json::parse(R"({"success": true, "launched": "orva_vault"})"));
    EXPECT_EQ(bridge.requests().back().body,
              R"({"module_id": "orva_vault", "payload": {"page": 1}})");
    bridge.set_reply("/modules", {500, "{}"});
    // Unlike the health command, listing does not fail on a bad status: it prints an empty object
    // and succeeds.
    EXPECT_EQ(ok_json({"modules", "list"}), Json::object());
}

TEST_F(BridgeCli, ProjectsScanFallsBackToTheLocalScan) {
    const std::string project = paths::utf8(dir / "proj");
    test::write_file(dir / "proj" / "package.json", "{}");
    // The bridge's project name differs from the folder's name, so the output tells which of the
    // two scans answered.
    EXPECT_EQ(ok_json({"projects", "scan", project}),
              Json::parse(R"({"project_name": "from-bridge"})"));
    bridge.set_reply("/project/scan", {401, "{}"});
    const Json local = ok_json({"projects", "scan", project});
    EXPECT_EQ(local["project_name"], "proj");
    EXPECT_EQ(local["project_path"], project);
}

}  // namespace
}  // namespace orva
