// The editor's four tool requests, sent by the tool runner to our Local Bridge, end to end:
// a real git repository, the tests where this machine can run them, and a written patch.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/process.h"
#include "tests/local_bridge/bridge_service_fixture.h"
#include "tests/support/skips.h"

namespace orva {
namespace {

using test::BridgeServiceTest;

// Sends editor requests through a ToolManager to a running bridge over loopback HTTP and checks
// both the reply and what is left on disk and in the database. SetUp builds a committed repository
// in the work folder, allows that folder in the policy and starts the service. Each test then goes
// through run or command, which need the service's port and so work only after start. The
// configuration lives in a separate temporary folder, so it never shows up in the repository's
// status.
class EditorActionsTest : public BridgeServiceTest {
protected:
    void SetUp() override {
        QUILLBOX_SKIP_WITHOUT_GIT();
        SharedStore store(config_dir());
        // The branch name is given because the status test looks for "## main", and git's default
        // branch depends on the machine's settings.
        git({"init", "-q", "-b", "main"});
        // The identity is set in this repository so that the commit below works on a machine with
        // no global git identity.
        git({"config", "user.email", "dev@example.org"});
        git({"config", "user.name", "Dev"});
        test::write_file(work / "app.py", "def answer():\n    return 42\n");
        test::write_file(work / "test_app.py",
                         "from app import answer\n\ndef test_answer():\n    assert answer() == "
                         "42\n");
        git({"add", "."});
        git({"commit", "-q", "-m", "first"});
        write_policy(test::developer_policy(work.path()));
        start();
    }

    // Puts "git -C <work>" before the arguments, so the test process's own current folder does not
    // matter. ASSERT_EQ returns without a value, which is why this helper has to be void.
    void git(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"git", "-C", paths::utf8(work.path())});
        ASSERT_EQ(process::run(arguments).exit_code, 0);
    }

    Json run(const std::string& tool, Json parameters) const {
        ToolManager runner(paths(), std::make_shared<const ORVAAuth>(config_dir()),
                           "http://127.0.0.1:" + std::to_string(service->port()));
        runner.set_project_path(paths::utf8(work.path()));
        return runner.run_tool(tool, parameters, {.confirmed = true}).to_json();
    }

    // The cwd is the one folder that developer_policy lists in allowed_roots; a command with a cwd
    // elsewhere is refused.
    Json command(const std::string& line) const {
        return run("execute_command", {{"command", line}, {"cwd", paths::utf8(work.path())}});
    }
};

bool python_has_pytest() {
    try {
        // A ProcessError counts the same as a failed import: the tests cannot run here.
        return process::run({"python", "-c", "import pytest"}).exit_code == 0;
    } catch (const process::ProcessError&) {
        return false;
    }
}

TEST_F(EditorActionsTest, GitStatusAndDiffShowTheRepository) {
    // The change is left unstaged, so the short status has a space before the M, and a plain git
    // diff shows it.
    test::write_file(work / "app.py", "def answer():\n    return 43\n");
    const Json status = command("git status -sb");
    ASSERT_TRUE(status["success"].get<bool>()) << status;
    EXPECT_NE(status["result"].get<std::string>().find("## main"), std::string::npos);
    EXPECT_NE(status["result"].get<std::string>().find(" M app.py"), std::string::npos);
    const Json diff = command("git diff");
    ASSERT_TRUE(diff["success"].get<bool>()) << diff;
    EXPECT_NE(diff["result"].get<std::string>().find("+    return 43"), std::string::npos);
}

TEST_F(EditorActionsTest, TheTestsRunAndTheirOutcomeIsTheReplysSuccess) {
    // The command is sent before the probe, so a machine without pytest still checks that a
    // failing command is reported as failed.
    const Json passed = command("python -m pytest -q");
    if (!python_has_pytest()) {
        // Without pytest the command fails, and the reply says so rather than succeeding.
        EXPECT_FALSE(passed["success"].get<bool>()) << passed;
        EXPECT_NE(passed["exit_code"].get<int>(), 0);
        GTEST_SKIP() << "python with pytest is not on this machine";
    }
    EXPECT_TRUE(passed["success"].get<bool>()) << passed;
    EXPECT_NE(passed["result"].get<std::string>().find("1 passed"), std::string::npos);
    // The test file still expects 42, so pytest now exits with an error. The reply must turn into
    // a failure and still carry pytest's output in its result.
    test::write_file(work / "app.py", "def answer():\n    return 0\n");
    const Json failed = command("python -m pytest -q");
    EXPECT_FALSE(failed["success"].get<bool>());
    EXPECT_NE(failed["result"].get<std::string>().find("1 failed"), std::string::npos);
}

TEST_F(EditorActionsTest, AConfirmedPatchIsWrittenAndRecorded) {
    const std::string file = paths::utf8(work / "app.py");
    // SetUp has already created app.py, so the write needs overwrite; without it the bridge
    // refuses to replace an existing file.
    const Json written = run(
        "write_file",
        {{"file_path", file}, {"content", "def answer():\n    return 7\n"}, {"overwrite", true}});
    ASSERT_TRUE(written["success"].get<bool>()) << written;
    EXPECT_EQ(test::read_file(work / "app.py"), "def answer():\n    return 7\n");
    // Both sides keep their rows: the runner's tool result and the service's audit row.
    EXPECT_EQ(test::query_rows(db_path(), "SELECT * FROM tool_results").size(), 1u);
    EXPECT_EQ(service_audit_rows().size(), 1u);
}

}  // namespace
}  // namespace orva
