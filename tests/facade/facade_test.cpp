// The SDK facade on real files under a private %APPDATA%, with a Local Bridge on loopback that
// must hear nothing while the facade is built.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "orva_client_sdk/orva_client_sdk.h"
#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_bridge.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

// Gives each test its own %APPDATA% and Local Bridge. get_sdk() keeps its facade for later calls,
// so a test that calls it expects that no earlier test in the process has built one.
class Facade : public testing::Test {
protected:
    fs::path appdata_orva() const { return temp / "appdata" / "ORVA"; }
    fs::path db_of(const fs::path& config_dir) const {
        return config_dir / "data" / "orva_shared.db";
    }
    // Throws if the backup folder does not exist, so a missing folder fails the test too. The
    // order of the names is not defined.
    std::vector<std::string> backup_names(const fs::path& config_dir) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(config_dir / "backup")) {
            names.push_back(paths::utf8(entry.path().filename()));
        }
        return names;
    }

    // The order of these members matters: each guard takes its value from a member declared before
    // it. Destruction runs the other way, so each variable is put back before the directory or
    // bridge it names goes away.
    test::TempDir temp;
    test::EnvGuard appdata{"APPDATA", paths::utf8(temp / "appdata")};
    test::FakeBridge bridge;
    test::EnvGuard bridge_url{"ORVA_LOCAL_BRIDGE_URL", bridge.base_url()};
};

TEST_F(Facade, TheFirstStartLaysOutAnEmptyDirectoryAndSendsNothing) {
    ORVAClientSDK& sdk = get_sdk();

    EXPECT_EQ(sdk.config_dir(), appdata_orva());
    EXPECT_EQ(sdk.store()->db_path(), db_of(appdata_orva()));
    EXPECT_TRUE(fs::is_regular_file(db_of(appdata_orva())));
    const auto backups = backup_names(appdata_orva());
    // The first start makes a backup even though there was no earlier data.
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backups[0].starts_with("before_v5.2_")) << backups[0];

    const Json stored = json_text::parse(test::read_file(appdata_orva() / "sdk_config.json"));
    // What was written to the settings file must be what the facade holds in memory.
    EXPECT_EQ(stored, sdk.config());
    EXPECT_EQ(sdk.get_local_bridge_url(), bridge.base_url());
    EXPECT_EQ(sdk.get_server_url(), stored["server_url"]);
    // Every member that speaks to the Local Bridge was given the URL of the settings.
    EXPECT_EQ(sdk.projects().client().base_url(), bridge.base_url());
    EXPECT_EQ(sdk.tools().client().base_url(), bridge.base_url());
    EXPECT_EQ(sdk.modules().client().base_url(), bridge.base_url());
    EXPECT_EQ(sdk.sync().server_url(), sdk.get_server_url());
    EXPECT_FALSE(sdk.tools().project_path().has_value());

    EXPECT_TRUE(bridge.requests().empty());
    // The first tool runner of the process made the audit log's table.
    EXPECT_TRUE(test::table_names(db_of(appdata_orva())).contains("audit_log_v522"));
}

TEST_F(Facade, GetSdkKeepsOneFacadeAndReadsNoFileAgain) {
    ORVAClientSDK& first = get_sdk();
    // A copy, so that it still shows the old state should the facade's own settings change.
    const Json config = first.config();
    // A broken settings file would stop a second construction.
    test::write_file(appdata_orva() / "sdk_config.json", "[1, 2]");

    ORVAClientSDK& second = get_sdk();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.config(), config);
}

// One way to make the first start fail. spoil runs before the first get_sdk(), mend between the
// failure and the second call.
struct FailingStart {
    std::string name;
    std::function<void(const fs::path& appdata_orva)> spoil;
    std::function<void(const fs::path& appdata_orva)> mend;
    std::string error_part;  // a piece of the error's text
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingStart; without it a failure would show the raw bytes of the struct.
void PrintTo(const FailingStart& start, std::ostream* out) {
    *out << start.name;
}

class FacadeFailure : public Facade, public testing::WithParamInterface<FailingStart> {};

// Construction must leave nothing half-built behind: after the same process has seen the error and
// the cause is removed, get_sdk() has to succeed and keep the new facade.
TEST_P(FacadeFailure, AFailedStartKeepsNothingAndTheNextCallBuildsAgain) {
    const FailingStart& start = GetParam();
    start.spoil(appdata_orva());
    try {
        get_sdk();
        FAIL() << "the facade was built";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find(start.error_part), std::string::npos)
            << error.what();
    }

    start.mend(appdata_orva());
    ORVAClientSDK& sdk = get_sdk();
    EXPECT_EQ(sdk.config_dir(), appdata_orva());
    // Compared with what sdk_config derives from the loaded settings and not with a fixed URL, as
    // the cases differ in their settings file and the fixture also sets the variable.
    EXPECT_EQ(sdk.get_local_bridge_url(), sdk_config::local_bridge_url(sdk.config()));
    EXPECT_EQ(&sdk, &get_sdk());
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FacadeFailure,
    testing::Values(FailingStart{"the directory is a file",
                                 [](const fs::path& dir) { test::write_file(dir, "not a folder"); },
                                 [](const fs::path& dir) { fs::remove(dir); }, "ORVA"},
                    FailingStart{"the data folder is a file",
                                 [](const fs::path& dir) { test::write_file(dir / "data", "x"); },
                                 [](const fs::path& dir) { fs::remove(dir / "data"); }, "data"},
                    FailingStart{"the settings are not an object",
                                 [](const fs::path& dir) {
                                     // This is valid JSON, so the parser accepts it and the
                                     // refusal has to come from the check that the settings are an
                                     // object.
                                     test::write_file(dir / "sdk_config.json", "[]");
                                 },
                                 [](const fs::path& dir) {
                                     // Puts a good file in place instead of removing the bad one,
                                     // so the second start reads existing settings.
                                     test::write_file(
                                         dir / "sdk_config.json",
                                         R"({"local_bridge_url": "http://127.0.0.1:9"})");
                                 },
                                 "sdk_config.json"}),
    [](const testing::TestParamInfo<FailingStart>& case_info) {
        // GoogleTest allows just letters, digits and underscores here, so "the data folder is a
        // file" becomes the_data_folder_is_a_file. The results must stay distinct.
        std::string name;
        for (char c : case_info.param.name) {
            // The cast is needed because isalnum is undefined for negative char values.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST_F(Facade, AnExplicitPathHoldsTheUsersStateWhilePolicyAndAuditStayInAppData) {
    const fs::path explicit_dir = temp / "elsewhere" / "config";
    const fs::path project = temp / "demo";
    fs::create_directories(project);
    // Built directly and not through get_sdk(), so this facade belongs to the test and ends with
    // it.
    ORVAClientSDK sdk(explicit_dir);

    EXPECT_EQ(sdk.config_dir(), explicit_dir);
    EXPECT_TRUE(fs::is_regular_file(explicit_dir / "sdk_config.json"));
    EXPECT_EQ(sdk.store()->db_path(), db_of(explicit_dir));
    EXPECT_EQ(sdk.vault().global_vault_path(), explicit_dir / "vault" / "global");

    // Projects, conversations and vaults go to the one store of the explicit directory.
    sdk.projects().register_project(paths::utf8(project));
    const std::string conversation = sdk.conversations().new_conversation("talk");
    sdk.vault().init_project(paths::utf8(project));
    // Reads the database file itself, which shows where the row was stored and not just what the
    // facade reports.
    EXPECT_EQ(test::query_rows(db_of(explicit_dir), "SELECT root_path FROM projects"),
              Json::array({{{"root_path", paths::utf8(project)}}}));
    EXPECT_EQ(sdk.store()->list_conversations()[0]["id"], conversation);
    EXPECT_EQ(
        test::query_rows(db_of(explicit_dir), "SELECT vault_type FROM vaults WHERE deleted = 0"),
        Json::array({{{"vault_type", "project"}}}));

    // The default policy refuses the command; the refusal is audited under %APPDATA%.
    const Json refused = sdk.tools().run_tool("execute_command", {{"command", "ls"}}).to_json();
    EXPECT_TRUE(refused["error"].get<std::string>().starts_with("[POLICY BLOCKED]"));
    EXPECT_EQ(test::query_rows(db_of(appdata_orva()),
                               "SELECT action_type, tool_name FROM audit_log_v522"),
              Json::array({{{"action_type", "tool_blocked"}, {"tool_name", "execute_command"}}}));
    // The table may be absent here, and selecting from a missing table would be an error. No table
    // and an empty table both count as no audit entries.
    const Json explicit_audit =
        test::table_names(db_of(explicit_dir)).contains("audit_log_v522")
            ? test::query_rows(db_of(explicit_dir), "SELECT * FROM audit_log_v522")
            : Json::array();
    EXPECT_EQ(explicit_audit, Json::array());
    EXPECT_FALSE(fs::exists(explicit_dir / "execution_policy.json"));
    EXPECT_TRUE(bridge.requests().empty());
}

TEST_F(Facade, IsAuthenticatedReadsTheTokenFilesAtEveryCall) {
    // The same object answers all three questions, so a result kept from an earlier call would
    // show as soon as the file appears or goes.
    ORVAClientSDK& sdk = get_sdk();
    EXPECT_FALSE(sdk.is_authenticated());
    test::write_file(appdata_orva() / "session.token", "tok-123\n");
    EXPECT_TRUE(sdk.is_authenticated());
    fs::remove(appdata_orva() / "session.token");
    EXPECT_FALSE(sdk.is_authenticated());
}

TEST_F(Facade, AnotherApplicationUsesTheSdkThroughOneIncludeAndOneTarget) {
    // The space in the name checks that the path reaches the other program as one argument.
    const fs::path project = temp / "app project";
    fs::create_directories(project);
    process::Options options;
    options.timeout = std::chrono::seconds(60);
    options.capture_stderr = true;
    // The child is expected to inherit the two variables set by the fixture, so it works in the
    // private %APPDATA% and reports this bridge's URL.
    const process::Result run = process::run({SDK_CONSUMER, paths::utf8(project)}, options);
    // Stops here on failure, since the output may then not be JSON; the captured error output says
    // why.
    ASSERT_EQ(run.exit_code, 0) << run.error_output;

    const Json answer = json_text::parse(run.output);
    EXPECT_EQ(answer["project"]["path"], paths::utf8(project));
    EXPECT_EQ(answer["vault"]["status"], "ok");
    EXPECT_EQ(answer["projects"].size(), 1u);
    EXPECT_EQ(answer["authenticated"], false);
    EXPECT_EQ(answer["local_bridge_url"], bridge.base_url());
    EXPECT_TRUE(fs::is_directory(project / ".orva" / "vault"));
}

}  // namespace
}  // namespace orva
