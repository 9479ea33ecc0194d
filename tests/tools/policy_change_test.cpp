// Changing the policy file from orva and the editor: a few keys change, the rest stays.

#include "orva_client_sdk/tools/policy_change.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "orva_core/json_text.h"
#include "tests/support/manual_clock.h"
#include "tests/support/orva_cli.h"
#include "tests/tools/appdata_dir.h"

namespace orva {
namespace {

// Applies changes to a policy file in a temporary folder, first through change_policy_file and
// then through the `orva policy` commands. The table of cases writes a starting file, applies one
// change and compares the whole resulting file, so a lost or added key shows up as well as a wrong
// value. The `updated_at` stamp is set aside there and checked separately with a clock the test
// moves by hand. The command tests start the real program, where only the file carries a change
// from one command to the next.
class PolicyChangeTest : public testing::Test {
protected:
    // Reads from disk on each call, so the checks see what was written and not what the manager
    // holds in memory.
    Json file() const { return json_text::read_file(env.policy_file()); }
    std::string folder(const char* name) const {
        // The folder has to exist first: std::filesystem::canonical fails on a path that does not.
        // Roots are stored in canonical form, so expected values must use it too.
        std::filesystem::create_directories(env.temp / name);
        return paths::utf8(std::filesystem::canonical(env.temp / name));
    }
    test::AppDataDir env;
    // Must stay below `env`: members are initialised in declaration order, and this one needs its
    // paths.
    PolicyManager policy{env.paths()};
};

TEST_F(PolicyChangeTest, EachChangeKeepsWhatItDoesNotTouch) {
    const std::string project = folder("proj");
    const std::string other = folder("other");
    struct Case {
        const char* name;
        std::string before;  // the file's text; empty: no file
        PolicyChange change;
        Json expected;  // the file after, without updated_at
    };
    // PROJ and OTHER stand in for folders whose paths are known only at run time. A file that
    // parses keeps its gaps: the root cases gain no mode or permissions. Only an absent or broken
    // file is filled up with the defaults. In the third case both spellings lead to the same
    // folder, so one root is added.
    const std::vector<Case> cases = {
        {"a mode, other keys and unknown ones kept",
         R"({"mode": "suggest_only", "permissions": {"read_files": true}, "allowed_roots": [],
             "blocked_commands": ["x"], "owner": "hub"})",
         {.mode = ExecutionMode::DEVELOPER},
         Json::parse(R"({"mode": "developer", "permissions": {"read_files": true},
             "allowed_roots": [], "blocked_commands": ["x"], "owner": "hub"})")},
        {"no file: the defaults with the change",
         "",
         {.grant = {"execute_commands"}},
         Json::parse(R"({"mode": "suggest_only", "permissions": {"read_files": true,
             "write_files": false, "execute_commands": true, "browser_control": false,
             "internet_access": false, "install_packages": false, "delete_files": false,
             "actions_outside_project": false}, "allowed_roots": [], "blocked_commands":
             ["format", "rd /s", "del /f", "shutdown", "reboot", "taskkill /f", "net user",
              "reg delete", "sc delete"]})")},
        {"a root added once, by its canonical path",
         R"({"allowed_roots": ["OTHER"]})",
         {.allow_roots = {project, project + "/../proj/."}},
         Json{{"allowed_roots", {other, project}}}},
        {"a root taken out by any name of the folder",
         R"({"allowed_roots": ["PROJ", "OTHER"]})",
         {.disallow_roots = {project + "/"}},
         Json{{"allowed_roots", {other}}}},
        {"a broken file is replaced",
         "{not json",
         {.mode = ExecutionMode::OBSERVE_ONLY, .revoke = {"read_files"}},
         Json::parse(R"({"mode": "observe_only", "permissions": {"read_files": false,
             "write_files": false, "execute_commands": false, "browser_control": false,
             "internet_access": false, "install_packages": false, "delete_files": false,
             "actions_outside_project": false}, "allowed_roots": [], "blocked_commands":
             ["format", "rd /s", "del /f", "shutdown", "reboot", "taskkill /f", "net user",
              "reg delete", "sc delete"]})")},
    };
    // One manager serves all cases while the file changes beneath it. Each change must therefore
    // start from the file's present content: the developer mode of the first case must not turn up
    // in later ones.
    for (const Case& c : cases) {
        std::filesystem::remove(env.policy_file());
        if (!c.before.empty()) {
            env.write_policy(
                // Quoted as JSON text: a Windows path has back slashes.
                test::replace_all(test::replace_all(c.before, "\"PROJ\"", Json(project).dump()),
                                  "\"OTHER\"", Json(other).dump()));
        }
        change_policy_file(policy, c.change);
        Json after = file();
        EXPECT_TRUE(after.contains("updated_at")) << c.name;
        // This manager runs on the real clock, so the stamp's value cannot be predicted; its
        // presence is checked above.
        after.erase("updated_at");
        EXPECT_EQ(after, c.expected) << c.name;
        // The manager that made the change must report the new mode as well. A file without a mode
        // counts as suggest_only.
        EXPECT_EQ(policy.to_json()["mode"], after.value("mode", "suggest_only")) << c.name;
    }
}

TEST_F(PolicyChangeTest, AFolderThatDoesNotExistIsNotAllowedAndTheFileStays) {
    env.write_policy(R"({"mode": "developer"})");
    EXPECT_THROW(change_policy_file(policy, {.allow_roots = {paths::utf8(env.temp / "gone")}}),
                 std::runtime_error);
    // Comparing the raw text shows that nothing was written at all, not even a new stamp.
    EXPECT_EQ(test::read_file(env.policy_file()), R"({"mode": "developer"})");
}

TEST(PolicyStamp, BothWritersStampTheFileFromThePolicysClock) {
    test::AppDataDir env;
    test::ManualClock clock;
    PolicyManager policy(env.paths(), std::nullopt, std::nullopt, clock.clock());
    const auto updated_at = [&env] {
        return json_text::parse(test::read_file(env.policy_file()))["updated_at"];
    };
    policy.save();
    EXPECT_EQ(updated_at(), "2026-03-01T09:30:00");
    // Moves 09:30:00 to 09:31:00.000007, so the second stamp can only come from the second writer.
    clock.advance(std::chrono::minutes(1) + std::chrono::microseconds(7));
    change_policy_file(policy, {.mode = ExecutionMode::DEVELOPER});
    EXPECT_EQ(updated_at(), "2026-03-01T09:31:00.000007");
}

TEST(PolicyModeNames, AWrongWordNamesNoMode) {
    // Surrounding blanks and letter case do not matter. The next line shows a second accepted word
    // for a mode whose own name differs.
    EXPECT_EQ(mode_named(" Developer "), ExecutionMode::DEVELOPER);
    EXPECT_EQ(mode_named("execute_safe"), ExecutionMode::EXECUTE_AUTO_PROJECT);
    EXPECT_EQ(mode_named("suggest_only"), ExecutionMode::SUGGEST_ONLY);
    EXPECT_EQ(mode_named("sudo"), std::nullopt);
    EXPECT_EQ(mode_named(""), std::nullopt);
}

class PolicyCommandsTest : public test::OrvaCliTest {
protected:
    // Sets APPDATA in this process, and the programs started from here inherit it; the plain
    // AppDataDir would leave them on the real folder.
    test::AppDataEnv env;
};

TEST_F(PolicyCommandsTest, ModeAllowAndGrantChangeTheFileAndShowThePolicy) {
    std::filesystem::create_directories(env.temp / "proj");
    const std::string project = paths::utf8(std::filesystem::canonical(env.temp / "proj"));
    Json shown = ok_json({"policy", "mode", "developer"});
    EXPECT_EQ(shown["mode"], "developer");
    shown = ok_json({"policy", "allow", project});
    EXPECT_EQ(shown["allowed_roots"], Json::array({project}));
    shown = ok_json({"policy", "grant", "execute_commands"});
    EXPECT_EQ(shown["permissions"]["execute_commands"], true);
    // The mode was set two commands earlier by another process, so it survived through the file.
    EXPECT_EQ(shown["mode"], "developer");
    shown = ok_json({"policy", "disallow", project});
    EXPECT_EQ(shown["allowed_roots"], Json::array());

    // A word that names no mode or permission is a wrong call and exits with 2. A well-formed call
    // on a folder that does not exist fails while running and exits with 1. None of the three may
    // disturb the stored mode.
    EXPECT_EQ(run({"policy", "mode", "sudo"}).exit_code, 2);
    EXPECT_EQ(run({"policy", "grant", "everything"}).exit_code, 2);
    EXPECT_EQ(run({"policy", "allow", paths::utf8(env.temp / "gone")}).exit_code, 1);
    EXPECT_EQ(json_text::read_file(env.policy_file())["mode"], "developer");
}

}  // namespace
}  // namespace orva
