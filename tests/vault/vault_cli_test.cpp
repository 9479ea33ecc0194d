// `orva vault ...`, run as a user runs it.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/env_guard.h"
#include "tests/support/orva_cli.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

// Runs `orva vault` commands with real arguments and checks three things: the exit code, what is
// printed, and what is left on disk. The tests work in a temporary folder of their own, with
// APPDATA pointing into it, so the global vault and the backups land there too. Where a test needs
// a project vault it runs init-project first. It then issues the command under test and compares
// files with what they held before. Calls expected to fail go through run(), which hands back the
// exit code and both output streams for checking.
class VaultCli : public test::OrvaCliTest {
protected:
    // The body runs after the members below are initialised, so project already holds its path.
    // Only the project folder is made; .orva is left to init-project.
    VaultCli() { fs::create_directories(project); }

    // Must stay the first member: members are initialised in declaration order, and appdata and
    // project are built from it.
    test::TempDir other;
    test::EnvGuard appdata{"APPDATA", paths::utf8(other / "appdata")};
    test::EnvGuard module_id{"ORVA_MODULE_ID", std::nullopt};
    fs::path project = other / "proj";
    fs::path vault = project / ".orva" / "vault";
};

TEST_F(VaultCli, InitHotGraphTimelineLintAndFold) {
    const Json init = ok_json({"vault", "init-project", paths::utf8(project)});
    // The command reports the resolved root, so the expected path is resolved too; a temporary
    // folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(init["root"], paths::utf8(fs::canonical(vault)));

    ok_json({"vault", "hot", paths::utf8(vault), "current focus"});
    // Only the end of the file is compared, so the test leaves open what stands before the new
    // summary.
    EXPECT_TRUE(
        test::read_file(vault / "wiki" / "hot.md").ends_with(test::on_disk("\ncurrent focus\n")));

    // One page serves three checks below: it is ingested, its [[target]] becomes a graph edge, and
    // the tab on its first line is what lint reports.
    test::write_file(other / "in.md", "a\tb\n[[target]]\n");
    const Json ingested = ok_json({"vault", "ingest", paths::utf8(vault),
                                   paths::utf8(other / "in.md"), "--dest", "wiki/in.md"});
    EXPECT_EQ(ingested["rel"], "wiki/in.md");

    const Json graph = ok_json({"vault", "graph", paths::utf8(vault)});
    // Searching the dumped text finds this edge among those of the seed pages, but it also fixes
    // the key order: "from" before "to".
    EXPECT_NE(graph["edges"].dump().find(R"({"from":"wiki/in.md","to":"target"})"),
              std::string::npos);
    // The new vault already holds more than two pages, so a size of 2 shows that the limit cut the
    // list.
    EXPECT_EQ(ok_json({"vault", "timeline", paths::utf8(vault), "--limit", "2"}).size(), 2u);
    EXPECT_EQ(ok_json({"vault", "lint", paths::utf8(other / "in.md")}),
              Json::array({"L1: табуляции лучше заменить пробелами"}));

    test::write_file(other / "long.md", "1\n2\n3\n4\n5\n");
    // With a limit of 2, the five lines keep one from the start and one from the end; 2, 3 and 4
    // give way to the marker, whose own lines are not counted against the limit.
    EXPECT_EQ(ok({"vault", "fold", paths::utf8(other / "long.md"), "--max-lines", "2"}),
              "1\n\n...\n\n5");
}

TEST_F(VaultCli, TheDestructiveCommandsRefuseToRunWithoutYes) {
    ok_json({"vault", "init-project", paths::utf8(project)});
    // The elements are spelled out as vectors because a range-for over nested braces cannot deduce
    // their type.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"vault", "delete-local", paths::utf8(project)},
          std::vector<std::string>{"vault", "delete-all", paths::utf8(project)},
          std::vector<std::string>{"vault", "factory-reset"}}) {
        const auto result = run(command);
        EXPECT_EQ(result.exit_code, 2) << command[1];
        EXPECT_NE(result.error_output.find("--yes"), std::string::npos) << result.error_output;
    }
    // Vault and database survive, and no backup folder appears, so the refusal comes before even
    // the first step of a deletion.
    EXPECT_TRUE(fs::exists(vault / "wiki" / "index.md"));
    EXPECT_TRUE(fs::exists(dir / "data" / "orva_shared.db"));
    EXPECT_FALSE(fs::exists(other / "appdata" / "ORVA" / "backup"));
}

TEST_F(VaultCli, DeleteBackupResetAndRestoreWithYes) {
    ok_json({"vault", "init-project", paths::utf8(project)});
    // The backup path comes from the command's own answer. The vault must be gone from the project
    // while its index page is found in that backup under vault_project.
    const Json deleted = ok_json({"vault", "delete-all", paths::utf8(project), "--yes"});
    EXPECT_FALSE(fs::exists(vault));
    EXPECT_TRUE(fs::exists(paths::from_utf8(deleted["backup_path"].get<std::string>()) /
                           "vault_project" / "wiki" / "index.md"));

    // Written by hand without initialising a global vault, so backup, reset and restore are
    // followed on a single known file.
    test::write_file(other / "appdata" / "ORVA" / "vault" / "global" / "g.md", "global");
    // The command prints the bare path, so its output serves directly as the argument of restore.
    const std::string backup = ok({"vault", "backup"});
    EXPECT_EQ(test::read_file(fs::path(backup) / "vault_global" / "g.md"), "global");

    const Json reset = ok_json({"vault", "factory-reset", "--yes"});
    EXPECT_EQ(reset["not_removed"], Json::array());
    EXPECT_FALSE(fs::exists(other / "appdata" / "ORVA" / "vault" / "global"));

    // The reset has just removed the global vault, so this works only if the earlier backup
    // outlives a factory reset.
    EXPECT_EQ(ok_json({"vault", "restore", backup})["status"], "ok");
    EXPECT_EQ(test::read_file(other / "appdata" / "ORVA" / "vault" / "global" / "g.md"), "global");

    // An existing folder without a manifest is a well-formed call that fails while running, hence
    // exit code 1 and not the 2 of a wrong call.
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
    // Twenty nines are about 1e20, beyond the largest unsigned 64-bit value of about 1.8e19, so
    // the number has to be refused, neither wrapped nor cut to fit.
    const std::vector<Case> cases = {
        {{"vault", "fold", paths::utf8(other / "in.md"), "--max-lines", "99999999999999999999"},
         "--max-lines"},
        {{"vault", "timeline", paths::utf8(vault), "--limit", "99999999999999999999"}, "--limit"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.arguments);
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1] << ": " << result.output;
        EXPECT_NE(result.error_output.find(c.named), std::string::npos) << result.error_output;
    }
    EXPECT_EQ(test::read_file(vault / "wiki" / "hot.md"), hot_before);
}

TEST_F(VaultCli, AHotSummaryThatIsNotUtf8IsAWrongCall) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << test::utf16_only;  // a byte that is not UTF-8 cannot reach orva there
    }
    ok_json({"vault", "init-project", paths::utf8(project)});
    const std::string hot_before = test::read_file(vault / "wiki" / "hot.md");
    // The byte 0xff occurs nowhere in valid UTF-8. The space after it also ends the hex escape in
    // the literal.
    const auto result = run({"vault", "hot", paths::utf8(vault), "bad \xff summary"});
    EXPECT_EQ(result.exit_code, 2) << result.output;
    EXPECT_NE(result.error_output.find("summary"), std::string::npos) << result.error_output;
    EXPECT_EQ(test::read_file(vault / "wiki" / "hot.md"), hot_before);
}

TEST_F(VaultCli, NumbersAreDecimalAndANegativeLimitIsRefusedBriefly) {
    const fs::path root = other / "pages";
    // Twelve pages are more than the largest limit tried, so the limit alone decides the count.
    // Were "010" read as octal, 8 pages would be listed instead of 10.
    for (int i = 0; i < 12; ++i) {
        test::write_file(root / ("p" + std::to_string(i) + ".md"), "x");
    }
    const struct {
        const char* limit;
        std::size_t listed;
    } counted[] = {{"010", 10}, {"0010", 10}, {"+3", 3}, {"0", 0}, {"00", 0}};
    for (const auto& c : counted) {
        EXPECT_EQ(ok_json({"vault", "timeline", paths::utf8(root), "--limit", c.limit}).size(),
                  c.listed)
            << c.limit;
    }
    // An empty text in named marks a call that must succeed. "08" is such a row, because 8 is no
    // octal digit and only a decimal reading accepts it.
    const struct {
        std::vector<std::string> arguments;
        const char* named;
    } refused[] = {
        {{"vault", "timeline", paths::utf8(root), "--limit", "0x10"}, "not a whole decimal"},
        {{"vault", "timeline", paths::utf8(root), "--limit", "1e3"}, "not a whole decimal"},
        {{"vault", "fold", paths::utf8(root / "p1.md"), "--max-lines", "08"}, ""},
        {{"audit", "list", "--limit", "-1"}, "is negative"},
        {{"audit", "list", "--limit", "-010"}, "is negative"},
    };
    for (const auto& c : refused) {
        const auto result = run(c.arguments);
        if (std::string(c.named).empty()) {
            EXPECT_EQ(result.exit_code, 0) << c.arguments[1] << ": " << result.error_output;
            continue;
        }
        EXPECT_EQ(result.exit_code, 2) << c.arguments[1] << ": " << result.output;
        EXPECT_NE(result.error_output.find(c.named), std::string::npos) << result.error_output;
        // Keeps the refusal to a short message; a long help text printed along with it would
        // exceed the bound.
        EXPECT_LT(result.error_output.size(), 200u) << result.error_output;
    }
}

TEST_F(VaultCli, TheTimelineSaysWhatItLeftOutBesideItsList) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();  // a dangling link is what it leaves out
    const fs::path root = other / "pages";
    test::write_file(root / "good.md", "[[x]]");
    // nowhere.md is never written, so the link leads to nothing.
    fs::create_symlink(other / "nowhere.md", root / "dangling.md");
    const auto result = run({"vault", "timeline", paths::utf8(root)});
    EXPECT_EQ(result.exit_code, 0) << result.error_output;
    // The whole standard output must parse as the list. The note on skipped files goes to the
    // error stream, so a reader of the JSON is not disturbed by it.
    const Json listed = json_text::parse(result.output);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["path"], "good.md");
    EXPECT_NE(result.error_output.find(R"({"skipped": [{"path": "dangling.md")"), std::string::npos)
        << result.error_output;
    // The graph is an object and carries the skipped files inside its result.
    EXPECT_EQ(ok_json({"vault", "graph", paths::utf8(root)})["skipped"][0]["path"], "dangling.md");
}

TEST_F(VaultCli, AnEmptyPathIsRefusedAndNeverTakenForTheWorkingDirectory) {
    const fs::path here = other / "here";
    ok_json({"vault", "init-project", paths::utf8(here)});
    // The working directory is made to look like a vault, a project and a global backup at once,
    // so a command that took "" for it would find something to act on and leave a trace.
    test::write_file(here / "manifest.json", R"({"scope": "global_vault"})");
    test::write_file(here / "vault_global" / "planted.md", "not a backup");
    test::write_file(other / "page.md", "# page\n");
    const fs::path previous_cwd = fs::current_path();
    // The working directory belongs to the whole process, so the old one is put back before the
    // checks on the folder.
    fs::current_path(here);
    const std::vector<std::vector<std::string>> commands = {
        {"vault", "init-project", ""},
        {"vault", "hot", "", "summary"},
        {"vault", "ingest", "", paths::utf8(other / "page.md")},
        {"vault", "ingest", paths::utf8(here / ".orva" / "vault"), ""},
        {"vault", "lint", ""},
        {"vault", "fold", ""},
        {"vault", "graph", ""},
        {"vault", "timeline", ""},
        {"vault", "delete-local", "", "--yes"},
        {"vault", "delete-all", "", "--yes"},
        {"vault", "restore", ""},
    };
    for (const auto& command : commands) {
        const auto result = run(command);
        // Any failing code will do here; the message is what must name the empty path.
        EXPECT_NE(result.exit_code, 0) << command[1];
        EXPECT_NE(result.error_output.find("is empty"), std::string::npos)
            << command[1] << ": " << result.error_output;
    }
    fs::current_path(previous_cwd);
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(here)) {
        entries.insert(entry.path().filename().string());
    }
    // The exact set of names shows both that nothing was removed and that no new vault was laid
    // out here.
    EXPECT_EQ(entries, (std::set<std::string>{".orva", "manifest.json", "vault_global"}));
    EXPECT_TRUE(fs::exists(here / ".orva" / "vault" / "wiki" / "index.md"));
    EXPECT_FALSE(fs::exists(other / "appdata" / "ORVA" / "vault" / "global" / "planted.md"));
    EXPECT_TRUE(fs::is_empty(other / "appdata" / "ORVA" / "backup"));  // made, left empty
}

TEST_F(VaultCli, ADeletionOfAFolderThatIsNotUtf8IsAWrongCallThatRemovesNothing) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << test::utf16_only;
    }
    // The extra byte names a sibling of the project folder, one whose path cannot be written as
    // UTF-8.
    const std::string odd = paths::utf8(project) + "\xff";
    fs::create_directories(fs::path(odd) / ".orva" / "vault" / "wiki");
    test::write_file(fs::path(odd) / ".orva" / "vault" / "wiki" / "mine.md", "my notes");
    for (const char* command : {"delete-local", "delete-all"}) {
        const auto result = run({"vault", command, odd, "--yes"});
        EXPECT_EQ(result.exit_code, 2) << command << ": " << result.error_output;
        EXPECT_NE(result.error_output.find("UTF-8"), std::string::npos) << result.error_output;
    }
    // The notes are still in place after both commands, each of which was given --yes.
    EXPECT_EQ(test::read_file(fs::path(odd) / ".orva" / "vault" / "wiki" / "mine.md"), "my notes");
    EXPECT_TRUE(fs::is_empty(other / "appdata" / "ORVA" / "backup"));  // made, left empty
}

}  // namespace
}  // namespace orva
