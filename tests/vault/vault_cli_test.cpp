// `orva vault ...`, run as a user runs it.

#include <filesystem>

#include <gtest/gtest.h>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/env_guard.h"
#include "tests/support/orva_cli.h"
#include "tests/support/test_platform.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

class VaultCli : public test::OrvaCliTest {
protected:
    VaultCli() { fs::create_directories(project); }

    test::TempDir other;
    test::EnvGuard appdata{"APPDATA", paths::utf8(other / "appdata")};
    test::EnvGuard module_id{"ORVA_MODULE_ID", std::nullopt};
    fs::path project = other / "proj";
    fs::path vault = project / ".orva" / "vault";
};

TEST_F(VaultCli, InitHotGraphTimelineLintAndFold) {
    const Json init = ok_json({"vault", "init-project", paths::utf8(project)});
    EXPECT_EQ(init["root"], paths::utf8(fs::canonical(vault)));

    ok_json({"vault", "hot", paths::utf8(vault), "current focus"});
    EXPECT_TRUE(
        test::read_file(vault / "wiki" / "hot.md").ends_with(test::on_disk("\ncurrent focus\n")));

    test::write_file(other / "in.md", "a\tb\n[[target]]\n");
    const Json ingested = ok_json({"vault", "ingest", paths::utf8(vault),
                                   paths::utf8(other / "in.md"), "--dest", "wiki/in.md"});
    EXPECT_EQ(ingested["rel"], "wiki/in.md");

    const Json graph = ok_json({"vault", "graph", paths::utf8(vault)});
    EXPECT_NE(graph["edges"].dump().find(R"({"from":"wiki/in.md","to":"target"})"),
              std::string::npos);
    EXPECT_EQ(ok_json({"vault", "timeline", paths::utf8(vault), "--limit", "2"}).size(), 2u);
    EXPECT_EQ(ok_json({"vault", "lint", paths::utf8(other / "in.md")}),
              Json::array({"L1: табуляции лучше заменить пробелами"}));

    test::write_file(other / "long.md", "1\n2\n3\n4\n5\n");
    EXPECT_EQ(ok({"vault", "fold", paths::utf8(other / "long.md"), "--max-lines", "2"}),
              "1\n\n...\n\n5");
}

TEST_F(VaultCli, TheDestructiveCommandsRefuseToRunWithoutYes) {
    ok_json({"vault", "init-project", paths::utf8(project)});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"vault", "delete-local", paths::utf8(project)},
          std::vector<std::string>{"vault", "delete-all", paths::utf8(project)},
          std::vector<std::string>{"vault", "factory-reset"}}) {
        const auto result = run(command);
        EXPECT_EQ(result.exit_code, 2) << command[1];
        EXPECT_NE(result.error_output.find("--yes"), std::string::npos) << result.error_output;
    }
    EXPECT_TRUE(fs::exists(vault / "wiki" / "index.md"));
    EXPECT_TRUE(fs::exists(dir / "data" / "orva_shared.db"));
    EXPECT_FALSE(fs::exists(other / "appdata" / "ORVA" / "backup"));
}

TEST_F(VaultCli, DeleteBackupResetAndRestoreWithYes) {
    ok_json({"vault", "init-project", paths::utf8(project)});
    const Json deleted = ok_json({"vault", "delete-all", paths::utf8(project), "--yes"});
    EXPECT_FALSE(fs::exists(vault));
    EXPECT_TRUE(fs::exists(paths::from_utf8(deleted["backup_path"].get<std::string>()) /
                           "vault_project" / "wiki" / "index.md"));

    test::write_file(other / "appdata" / "ORVA" / "vault" / "global" / "g.md", "global");
    const std::string backup = ok({"vault", "backup"});
    EXPECT_EQ(test::read_file(fs::path(backup) / "vault_global" / "g.md"), "global");

    const Json reset = ok_json({"vault", "factory-reset", "--yes"});
    EXPECT_EQ(reset["not_removed"], Json::array());
    EXPECT_FALSE(fs::exists(other / "appdata" / "ORVA" / "vault" / "global"));

    EXPECT_EQ(ok_json({"vault", "restore", backup})["status"], "ok");
    EXPECT_EQ(test::read_file(other / "appdata" / "ORVA" / "vault" / "global" / "g.md"), "global");

    const auto refused = run({"vault", "restore", paths::utf8(other.path())});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.error_output.find("manifest.json not found"), std::string::npos);
}

TEST_F(VaultCli, WrongCallsExitWithTwoAndNameWhatIsWrong) {
    ok_json({"vault", "init-project", paths::utf8(project)});
    test::write_file(other / "in.md", "a\n");
    const std::string hot_before = test::read_file(vault / "wiki" / "hot.md");
    struct Case {
        std::vector<std::string> arguments;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"vault", "fold", paths::utf8(other / "in.md"), "--max-lines", "99999999999999999999"},
         "--max-lines"},
        {{"vault", "timeline", paths::utf8(vault), "--limit", "99999999999999999999"}, "--limit"},
        {{"vault", "hot", paths::utf8(vault), "bad \xff summary"}, "summary"},
    };
    for (const Case& c : cases) {
        // A Windows command line is UTF-16: a byte that is not UTF-8 cannot reach orva there.
        if (platform::is_windows && c.named == "summary") {
            continue;
        }
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1] << ": " << result.output;
        EXPECT_NE(result.error_output.find(c.named), std::string::npos) << result.error_output;
    }
    EXPECT_EQ(test::read_file(vault / "wiki" / "hot.md"), hot_before);
}

}  // namespace
}  // namespace orva
