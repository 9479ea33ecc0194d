// The `orva policy` and `orva audit` commands, run as the built program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orva_client_sdk/tools/audit.h"
#include "orva_core/json_text.h"
#include "orva_core/process.h"
#include "tests/support/orva_cli.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

// Starts the built program and checks what a caller sees: exit code, JSON on standard output and
// messages on standard error. The fixture points APPDATA at a temporary folder, so the program and
// the test's own AuditLogger or policy file meet in the same place. Tests prepare that folder, run
// a command and compare its output, often as exact text so that key order counts too. Exit code 2
// stands for a wrong call and 1 for a failure while running.
process::Result orva_cli(const std::vector<std::string>& arguments) {
    return test::run_orva(arguments);
}

// For calls that should succeed. It uses EXPECT because gtest's ASSERT macros need a function
// returning void, so after a bad exit code the output is still parsed.
Json output_of(const std::vector<std::string>& arguments) {
    const process::Result result = orva_cli(arguments);
    EXPECT_EQ(result.exit_code, 0) << result.error_output;
    return json_text::parse(result.output);
}

class PolicyCli : public ::testing::Test {
protected:
    test::AppDataEnv env;
};

TEST_F(PolicyCli, ShowPrintsThePolicyAsLoaded) {
    // No policy file has been written yet, so these are the defaults.
    const Json shown = output_of({"policy", "show"});
    std::vector<std::string> keys;
    for (const auto& [key, value] : shown.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"policy_file", "mode", "permissions", "allowed_roots",
                                              "blocked_commands"}));
    EXPECT_EQ(shown["policy_file"], paths::utf8(env.policy_file()));
    EXPECT_EQ(shown["mode"], "suggest_only");
    EXPECT_EQ(shown["permissions"]["read_files"], true);
    EXPECT_EQ(shown["blocked_commands"].size(), 9u);

    // Once a file exists, its gaps are not filled from the defaults: absent permissions and
    // blocked commands show as empty. The mode is matched without regard to case and shown under
    // its own name, and the unknown key `x` is not shown.
    env.write_policy(R"({"mode": "Execute_Safe", "allowed_roots": ["/srv"], "x": 1})");
    const Json edited = output_of({"policy", "show"});
    EXPECT_EQ(json_text::column_text(edited),
              "{\"policy_file\": " + Json(paths::utf8(env.policy_file())).dump() +
                  ", \"mode\": \"execute_auto_project\", \"permissions\": {}, "
                  "\"allowed_roots\": [\"/srv\"], \"blocked_commands\": []}");
}

TEST_F(PolicyCli, ConfigDirDoesNotMoveThePolicy) {
    test::TempDir elsewhere;
    env.write_policy(R"({"mode": "developer"})");
    // If the option moved the policy, the program would find no file in the other folder and show
    // suggest_only.
    const Json shown = output_of({"--config-dir", paths::utf8(elsewhere.path()), "policy", "show"});
    EXPECT_EQ(shown["policy_file"], paths::utf8(env.policy_file()));
    EXPECT_EQ(shown["mode"], "developer");
}

TEST_F(PolicyCli, CheckTellsWhyARequestIsRefused) {
    // There is no policy file here, so the default mode answers. A refusal is still a successful
    // check with exit code 0, as output_of expects.
    EXPECT_EQ(json_text::column_text(output_of(
                  {"policy", "check", "execute_command", R"({"command": "ls", "cwd": "/tmp"})"})),
              R"({"allowed": false, "reason": "Mode suggest_only blocks execute_command", )"
              R"("requires_confirmation": true})");
    // The parameters may be left out altogether.
    EXPECT_EQ(json_text::column_text(output_of({"policy", "check", "read_file"})),
              R"({"allowed": true, "reason": "", "requires_confirmation": false})");

    // This folder is never created: the check works on a project path that does not exist.
    const std::string project = paths::utf8(env.temp / "proj");
    env.write_policy(R"({"mode": "developer", "permissions": {"write_files": true}})");
    const Json outside =
        output_of({"policy", "check", "write_file",
                   R"({"file_path": "/elsewhere/a", "overwrite": true})", "--project", project});
    EXPECT_EQ(outside["reason"], "Write outside project denied: /elsewhere/a");
    EXPECT_EQ(outside["requires_confirmation"], true);
    // The same path without a project is allowed, since there is then no project for it to lie
    // outside of.
    EXPECT_EQ(
        output_of({"policy", "check", "write_file", R"({"file_path": "/elsewhere/a"})"})["allowed"],
        true);
}

TEST_F(PolicyCli, WrongCallsAndBadParameters) {
    // Broken JSON, then an array and a string: the last two parse but are not objects, and are
    // refused in the same way.
    for (const char* parameters : {"{nope", "[1]", "\"text\""}) {
        const process::Result bad = orva_cli({"policy", "check", "read_file", parameters});
        EXPECT_EQ(bad.exit_code, 2) << parameters;
        EXPECT_NE(bad.error_output.find("PARAMS_JSON"), std::string::npos) << bad.error_output;
    }
    EXPECT_EQ(orva_cli({"policy", "check"}).exit_code, 2);
    EXPECT_EQ(orva_cli({"audit", "list", "--success", "maybe"}).exit_code, 2);
    EXPECT_EQ(orva_cli({"audit", "list", "--limit", "-1"}).exit_code, 2);
    // One more than the largest signed 64-bit integer, so it must be refused as out of range and
    // not wrap round to a negative limit.
    EXPECT_EQ(orva_cli({"audit", "list", "--limit", "9223372036854775808"}).exit_code, 2);
    // In range, the call goes on to its runtime failure: there is no audit log yet.
    EXPECT_EQ(orva_cli({"audit", "list", "--limit", "9223372036854775807"}).exit_code, 1);
}

TEST_F(PolicyCli, AuditCommandsDoNotCreateTheSharedDatabase) {
    const process::Result listed = orva_cli({"audit", "list"});
    EXPECT_EQ(listed.exit_code, 1);
    // The message must name the database that was looked for, so that the user can tell which
    // folder was meant.
    EXPECT_NE(listed.error_output.find(paths::utf8(env.db_path())), std::string::npos)
        << listed.error_output;
    EXPECT_EQ(orva_cli({"audit", "stats"}).exit_code, 1);
    // Constructing an AuditLogger would create the file, so the commands must reach the log in a
    // way that leaves an absent one absent.
    EXPECT_FALSE(std::filesystem::exists(env.db_path()));
}

TEST_F(PolicyCli, AuditListAndStatsShowTheRecordedActions) {
    // Creates the database that the commands need. It uses the folder that the started program
    // works out from APPDATA.
    const AuditLogger logger(env.paths());
    for (const auto& [tool, success] : std::vector<std::pair<std::string, bool>>{
             {"read_file", true}, {"execute_command", false}, {"read_file", false}}) {
        AuditAction action;
        action.action_type = success ? "tool_executed" : "tool_blocked";
        action.tool_name = tool;
        action.success = success;
        logger.log_action(action);
    }

    EXPECT_EQ(output_of({"audit", "list"}).size(), 3u);
    EXPECT_EQ(output_of({"audit", "list", "--limit", "1"}).size(), 1u);
    // Each filter alone would match two rows: two reads, and two failures. Only together do they
    // single out the last one recorded.
    const Json failed_reads =
        output_of({"audit", "list", "--tool", "read_file", "--success", "false"});
    ASSERT_EQ(failed_reads.size(), 1u);
    EXPECT_EQ(failed_reads[0]["action_type"], "tool_blocked");
    // The date sorts after any present stamp. An empty result is an empty list with exit code 0,
    // unlike an absent database.
    EXPECT_TRUE(output_of({"audit", "list", "--since", "9999-01-01"}).empty());

    const Json stats = output_of({"audit", "stats"});
    EXPECT_EQ(stats["total_actions"], 3);
    // One success in three actions. The two reads count together whether they succeeded or not,
    // which puts that tool first.
    EXPECT_DOUBLE_EQ(stats["success_rate"].get<double>(), 1.0 / 3.0);
    EXPECT_EQ(json_text::column_text(stats["top_tools"][0]),
              R"({"tool": "read_file", "count": 2})");
}

}  // namespace
}  // namespace orva
