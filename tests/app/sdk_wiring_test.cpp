// The window's wiring to the SDK: the database check at start, the policy label and its
// refresh, the "Execution Policy" button and the steps of opening a project.

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "orva_client_sdk/orva_client_sdk.h"
#include "tests/app/sdk_window_fixture.h"

namespace fs = std::filesystem;
using orva::Json;

namespace quillbox::test {
namespace {

// The label reads the policy file again four times a second, so that a change shows at once.
class PolicyLabelTest : public SdkWindowTest {
protected:
    PolicyLabelTest() { timers.policy_refresh = std::chrono::milliseconds(250); }
};

TEST_F(PolicyLabelTest, AModeChangedByAnotherApplicationShowsWithinFiveSeconds) {
    EXPECT_EQ(policy_label()->text(), "Policy mode: suggest_only");
    write_policy(R"({"mode": "developer"})");
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return policy_label()->text() == "Policy mode: developer"; }, 5500))
        << policy_label()->text().toStdString();
    // A broken file gives the default mode again, and the refresh goes on.
    write_policy("{ not json");
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return policy_label()->text() == "Policy mode: suggest_only"; }, 5500));
    EXPECT_TRUE(shown.empty());
}

TEST_F(PolicyLabelTest, TheExecutionPolicyButtonReloadsAtOnceAndAlwaysSaysTheSame) {
    const QString hint =
        "Policy is configured in Homebase (Execution Policy button). If a command is blocked, "
        "switch to Developer mode for the current project.";
    for (const char* mode : {"observe_only", "full_local"}) {
        write_policy(std::string(R"({"mode": ")") + mode + "\"}");
        click("Execution Policy");
        EXPECT_EQ(policy_label()->text().toStdString(), std::string("Policy mode: ") + mode);
        ASSERT_FALSE(shown_of("information").empty());
        EXPECT_EQ(shown_of("information").back().title, "Execution Policy");
        EXPECT_EQ(shown_of("information").back().text, hint);
    }
}

TEST_F(PolicyLabelTest, WithoutTheSuitesBridgeTheButtonNamesTheEditorsOwnWay) {
    // The token file that our own Local Bridge writes: no application of the suite is here.
    orva::test::write_file(config_dir() / "local_bridge_token.json",
                           R"({"local_bridge_token": "t", "device_id": "d", )"
                           R"("service": "quillbox-bridge"})");
    click("Execution Policy");
    ASSERT_FALSE(shown_of("information").empty());
    const std::string text = shown_of("information").back().text.toStdString();
    EXPECT_TRUE(text.starts_with("Policy is configured in Homebase (Execution Policy button)."))
        << text;
    EXPECT_NE(text.find("Project \u2192 Allow commands in this project\u2026"), std::string::npos)
        << text;
}

TEST_F(PolicyLabelTest, GitStatusRefreshesTheLabelAtOnce) {
    open_two_file_project();
    write_policy(R"({"mode": "confirm_each"})");
    click("Run git status (bridge)");
    EXPECT_EQ(policy_label()->text(), "Policy mode: confirm_each");
    // The confirmation modes refuse although the window's requests are confirmed.
    ASSERT_EQ(shown_of("warning").size(), 1u);
    EXPECT_EQ(shown_of("warning")[0].title, "Policy blocked");
    EXPECT_TRUE(tool_requests().empty());
}

// The window's own database check, when the database breaks after the facade was built.
class DatabaseInitTest : public SdkWindowTest {
protected:
    void SetUp() override {
        orva::get_sdk(sdk_paths());
        spoil();
        testing::internal::CaptureStdout();
        SdkWindowTest::SetUp();
        output = testing::internal::GetCapturedStdout();
    }
    virtual void spoil() = 0;
    std::string output;
};

class IncompleteDatabaseTest : public DatabaseInitTest {
    // A required table that a view stands in for: the migrations see the name and add
    // nothing, so the table check fails while a readiness run succeeds.
    void spoil() override {
        orva::test::exec_sql(db_path(),
                             "DROP TABLE tombstones; "
                             "CREATE VIEW tombstones AS SELECT 1 AS id;");
    }
};

TEST_F(IncompleteDatabaseTest, OnlyTheFirstLineIsPrintedAndTheWindowOpens) {
    EXPECT_TRUE(
        output.starts_with("Database init error: Failed to initialize ORVA shared store at " +
                           orva::paths::utf8(db_path())))
        << output;
    EXPECT_NE(output.find("tombstones"), std::string::npos) << output;
    EXPECT_EQ(output.find("Database init retry failed: "), std::string::npos) << output;
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    EXPECT_TRUE(root->isVisible());
    EXPECT_TRUE(shown.empty());
}

class UnreadableDatabaseTest : public DatabaseInitTest {
    void spoil() override { orva::test::write_file(db_path(), std::string(4096, 'x')); }
};

TEST_F(UnreadableDatabaseTest, BothLinesArePrintedAndTheWindowOpens) {
    const auto second = output.find("\nDatabase init retry failed: ");
    EXPECT_TRUE(output.starts_with("Database init error: ")) << output;
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << output;
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(policy_label()->text(), "Policy mode: suggest_only");
    EXPECT_TRUE(shown.empty());
}

using ProjectOpenTest = SdkWindowTest;

TEST_F(ProjectOpenTest, OpeningRegistersTheProjectAndLaysOutItsVault) {
    const fs::path project = open_two_file_project();
    open_project(project);  // twice: one project, its time renewed
    const Json projects = orva::test::query_rows(
        db_path(), "SELECT root_path, name, created_at, updated_at FROM projects");
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0]["root_path"], orva::paths::utf8(project));
    EXPECT_EQ(projects[0]["name"], "project");
    EXPECT_GE(projects[0]["updated_at"], projects[0]["created_at"]);
    EXPECT_TRUE(fs::is_directory(project / ".orva" / "vault"));
    EXPECT_EQ(orva::test::query_rows(db_path(), "SELECT vault_type FROM vaults WHERE deleted = 0"),
              Json::array({{{"vault_type", "project"}}}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"[dir] .orva", "a.txt", "b.txt"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectOpenTest, AFolderWhereNoVaultCanBeMadeIsStillRegisteredAndListed) {
    const fs::path project = dir / "no-vault";
    orva::test::write_file(project / "a.txt", "alpha\n");
    // A file where the vault's folder would go: laying out the vault fails (as in a
    // read-only folder, which the root user could still write into).
    orva::test::write_file(project / ".orva", "not a folder");
    open_project(project);
    EXPECT_EQ(rows(), (std::vector<std::string>{".orva", "a.txt"}));
    EXPECT_EQ(orva::test::query_rows(db_path(), "SELECT root_path FROM projects"),
              Json::array({{{"root_path", orva::paths::utf8(project)}}}));
    EXPECT_EQ(orva::test::row_count(db_path(), "vaults"), 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ProjectOpenTest, AVaultThatALinkPutsOutsideTheProjectIsNotMade) {
    const struct {
        const char* name;
        const char* link;     // in the project, leading to `outside`
        const char* in_link;  // where the vault would have gone, relative to `outside`
    } cases[] = {
        {"orva_folder", ".orva", "vault"},
        {"vault_folder", ".orva/vault", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path project = dir / c.name;
        const fs::path outside = dir / (std::string(c.name) + "_outside");
        orva::test::write_file(project / "a.txt", "alpha\n");
        fs::create_directories(outside);
        fs::create_directories((project / c.link).parent_path());
        fs::create_directory_symlink(outside, project / c.link);

        testing::internal::CaptureStderr();
        open_project(project);
        const std::string error = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(error.starts_with("quillbox: no vault for " + orva::paths::utf8(project)))
            << error;
        EXPECT_NE(error.find("lies outside"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_empty(outside));
        EXPECT_FALSE(fs::exists(outside / c.in_link / "wiki"));
        EXPECT_EQ(app->project_root(), project);
        EXPECT_EQ(orva::test::row_count(db_path(), "vaults"), 0);
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(ProjectOpenTest, AFailedRegistrationEndsTheOpeningAndTheWindowStaysUsable) {
    open_two_file_project();
    // Another application broke the projects table: registering fails in the database.
    orva::test::exec_sql(db_path(),
                         "ALTER TABLE projects RENAME TO projects_gone; "
                         "CREATE VIEW projects AS SELECT * FROM projects_gone;");
    const fs::path second = dir / "second";
    orva::test::write_file(second / "c.txt", "gamma\n");

    testing::internal::CaptureStderr();
    open_project(second);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(error.starts_with("quillbox: _open_project: ")) << error;
    EXPECT_EQ(app->project_root(), second);
    EXPECT_EQ(rows(), (std::vector<std::string>{"[dir] .orva", "a.txt", "b.txt"}));
    EXPECT_FALSE(fs::exists(second / ".orva"));

    // The window goes on: the runner already works on the new folder.
    click("Run git status (bridge)");
    ASSERT_EQ(shown_of("warning").size(), 1u);
    EXPECT_EQ(shown_of("warning")[0].title, "Policy blocked");
    EXPECT_EQ(orva::test::query_rows(db_path(), "SELECT parameters_json FROM audit_log_v522"),
              Json::array({{{"parameters_json", R"({"command": "git status -sb", "cwd": ")" +
                                                    orva::paths::utf8(second) + "\"}"}}}));
}

}  // namespace
}  // namespace quillbox::test
