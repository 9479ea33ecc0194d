// The tool runner's typed results: each outcome says its kind and fields, so that no caller
// reads them out of the record's text.

#include "orva_client_sdk/tools/tool_run_result.h"

#include <gtest/gtest.h>

#include <string>

#include "orva_client_sdk/tools/tool_manager.h"
#include "tests/tools/tool_runner_fixture.h"

namespace orva {
namespace {

class ToolRunResultTest : public test::ToolRunnerTest {};

TEST_F(ToolRunResultTest, EachOutcomeSaysItsKindAndItsFields) {
    const std::string root = paths::utf8(env.temp.path());
    ToolRunOptions confirmed;
    confirmed.confirmed = true;

    env.write_policy("");  // the default policy refuses commands
    const ToolRunResult blocked = runner().run_tool("execute_command", {{"command", "ls"}});
    EXPECT_EQ(blocked.kind(), ToolRunKind::blocked);
    EXPECT_EQ(blocked.detail(), "Mode suggest_only blocks execute_command");
    EXPECT_FALSE(blocked.succeeded());

    env.write_policy(R"({"mode": "developer", "permissions": {"execute_commands": true},
                        "allowed_roots": [)" +
                     Json(root).dump() + "]}");
    const Json command = {{"command", "git status"}, {"cwd", root}};
    const ToolRunResult unconfirmed = runner().run_tool("execute_command", command);
    EXPECT_EQ(unconfirmed.kind(), ToolRunKind::needs_confirmation);
    EXPECT_EQ(unconfirmed.detail(), "execute_command");

    bridge.set_reply("/tool/run", {200, R"({"success": true, "result": "done"})"});
    const ToolRunResult executed = runner().run_tool("execute_command", command, confirmed);
    EXPECT_EQ(executed.kind(), ToolRunKind::executed);
    EXPECT_TRUE(executed.succeeded());
    EXPECT_EQ(executed.reply(), Json::parse(R"({"success": true, "result": "done"})"));

    bridge.set_reply("/tool/run", {200, R"({"success": false, "error": "no file"})"});
    EXPECT_FALSE(runner().run_tool("execute_command", command, confirmed).succeeded());

    bridge.set_reply("/tool/run", {500, "<h1>Internal</h1>", "text/html"});
    const ToolRunResult refused = runner().run_tool("execute_command", command, confirmed);
    EXPECT_EQ(refused.kind(), ToolRunKind::http_error);
    EXPECT_EQ(refused.http_status(), 500);
    EXPECT_FALSE(refused.succeeded());

    const ToolRunResult unreachable = runner(std::nullopt, test::closed_bridge_url())
                                          .run_tool("execute_command", command, confirmed);
    EXPECT_EQ(unreachable.kind(), ToolRunKind::transport_failure);
    EXPECT_EQ(unreachable.to_json()["error"], unreachable.detail());
}

}  // namespace
}  // namespace orva
