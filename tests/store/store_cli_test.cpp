// `orva db`, `orva identity`, `orva projects` and `orva conversations`, run as a user runs them.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "store/project_uid.h"
#include "tests/support/env_guard.h"
#include "tests/support/orva_cli.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

// Runs `orva` commands through the inherited helpers and checks what a user would see: the printed
// JSON, the error output and the exit code. Each test works in the directory `dir`, and the
// commands it runs share state only through the files there, chiefly data/orva_shared.db. Some
// tests prepare those files first, with a token file, a lock row or a broken database, and then
// look at how the command reports them. The exit codes tell the outcomes apart: 0 for success, 1
// for a store that cannot be opened, 2 for a call that is itself wrong.
class StoreCli : public test::OrvaCliTest {
protected:
    std::string db_path() const { return paths::utf8(dir / "data" / "orva_shared.db"); }

    // Keeps a module id set in the surrounding shell out of the results. A guard made inside a
    // test body is a local, so it ends before this member does.
    test::EnvGuard module_id{"ORVA_MODULE_ID", std::nullopt};
};

TEST_F(StoreCli, DbReadyPrintsBothReportsAndDbCheckTheStatus) {
    const Json ready = ok_json({"db", "ready"});
    EXPECT_EQ(ready["migrate"]["db_path"], db_path());
    EXPECT_EQ(ready["migrate"]["backup"], "created");
    EXPECT_EQ(ready["migrate"]["migrations"].size(), 2u);
    EXPECT_EQ(ready["legacy_import"]["status"], "ok");

    // A null migration_lock means that no lock row is held. Only one `db ready` has run by now,
    // one fewer than the lock test below needs for its table.
    EXPECT_EQ(ok_json({"db", "check"}),
              Json({{"status", "ok"}, {"db_path", db_path()}, {"migration_lock", nullptr}}));
    // The second run finds the import of the first one done and gives a reason instead of
    // importing again.
    EXPECT_EQ(ok_json({"db", "ready"})["legacy_import"]["reason"], "already_imported");
}

TEST_F(StoreCli, DbCheckSaysPlainlyThatALockRowIsHeldAndSinceWhen) {
    ok_json({"db", "ready"});
    ok_json({"db", "ready"});  // the first run after the bootstrap creates the lock table
    SQLite::Database db(db_path(), SQLite::OPEN_READWRITE);
    // The values go in by column position. The second and third come back below as
    // locked_by_process and locked_at, so a change to the column order breaks this insert.
    db.exec(
        "INSERT INTO migration_lock VALUES ('singleton', '4242-deadbeef', "
        "'2026-12-01T10:00:00')");

    const auto result = run({"db", "check"});
    // A held lock is reported, not treated as a failure. The JSON goes to standard output and the
    // warning to the error output, so the output still parses as JSON.
    ASSERT_EQ(result.exit_code, 0) << result.error_output;
    EXPECT_EQ(Json::parse(result.output)["migration_lock"],
              Json::parse(R"({"locked_by_process": "4242-deadbeef",
                              "locked_at": "2026-12-01T10:00:00"})"));
    EXPECT_NE(result.error_output.find("lock row is held since 2026-12-01T10:00:00"),
              std::string::npos)
        << result.error_output;
    EXPECT_NE(result.error_output.find("migrations are skipped"), std::string::npos);
}

TEST_F(StoreCli, DbCheckOnAFileThatIsNotADatabaseFails) {
    // The file is written before any command runs, so the store meets it on its first opening.
    // 2048 letters lack the header that SQLite expects at the start of a database.
    test::write_file(dir / "data" / "orva_shared.db", std::string(2048, 'z'));
    const auto result = run({"db", "check"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.error_output.find("Failed to initialize ORVA shared store at " + db_path()),
              std::string::npos)
        << result.error_output;
}

TEST_F(StoreCli, IdentityReadsTheTokenFileAndTheEnvironment) {
    // The blanks around both values, here and in the variable below, must be gone from the printed
    // identity.
    test::write_file(dir / "local_bridge_token.json", R"({"device_id": " dev-7 "})");
    test::EnvGuard module("ORVA_MODULE_ID", " orva_cli ");
    EXPECT_EQ(ok_json({"identity"}),
              Json::parse(R"({"device_id": "dev-7", "module_id": "orva_cli"})"));
}

TEST_F(StoreCli, ProjectsRegisterAndList) {
    // "/work/repo" is a path on every system, never an option.
    const std::string repo = test::in_platform_form("/work/repo");
    const std::string other = test::in_platform_form("/work/other");
    // The doubled slash and the trailing one are dropped before the path is stored, so
    // "/work//repo/" and "/work/repo" name the same project.
    EXPECT_EQ(ok_json({"projects", "register", "/work//repo/"}), Json({{"path", repo}}));
    ok_json({"projects", "register", "/work/other"});

    const Json listed = ok_json({"projects", "list"});
    ASSERT_EQ(listed.size(), 2u);
    // The folder registered second is listed first. Its id is derived from the normalised path,
    // and its name is the last folder of that path.
    EXPECT_EQ(listed[0], Json({{"id", _uid_for_path(other)}, {"path", other}, {"name", "other"}}));
    EXPECT_EQ(listed[1]["path"], repo);
}

TEST_F(StoreCli, ConversationsNewAddListAndMessages) {
    const std::string untitled = ok({"conversations", "new"});
    const std::string titled = ok({"conversations", "new", "Release plan"});
    // `new` prints the bare id. A newline left at its end would make the length 37 and would also
    // spoil the id as an argument below.
    EXPECT_EQ(untitled.size(), 36u);
    const Json added = ok_json({"conversations", "add", titled, "user", "Ship it? ✓"});
    EXPECT_EQ(added["status"], "ok");

    const Json conversations = ok_json({"conversations", "list"});
    ASSERT_EQ(conversations.size(), 2u);
    // The conversation created last, which also received the message, comes first. The one created
    // without a title carries the default title.
    EXPECT_EQ(conversations[0]["title"], "Release plan");
    EXPECT_EQ(conversations[1]["title"], "New Conversation");
    const Json messages = ok_json({"conversations", "messages", titled});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["content"], "Ship it? ✓");
    // A conversation without messages gives an empty array, not an error.
    EXPECT_EQ(ok_json({"conversations", "messages", untitled}), Json::array());
}

TEST_F(StoreCli, TextThatIsNotUtf8IsAWrongCallAndAPathIsStoredReplaced) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << "a Windows command line is UTF-16: bytes that are not UTF-8 cannot "
                        "reach a program through it";
    }
    // \xC3 opens a two-byte sequence that never gets its second byte. The title is refused as a
    // wrong call, hence exit code 2, and the empty list below shows that no conversation was
    // created.
    const auto refused = run({"conversations", "new", "caf\xC3"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.error_output.find("title is not valid UTF-8"), std::string::npos)
        << refused.error_output;
    EXPECT_EQ(ok_json({"conversations", "list"}), Json::array());

    // A path is kept rather than refused: the single byte \xFF becomes the three bytes of U+FFFD.
    EXPECT_EQ(ok_json({"projects", "register", "/work/\xFF"})["path"], "/work/\xEF\xBF\xBD");
}

TEST_F(StoreCli, HelpOnEveryCommand) {
    for (const auto& call :
         std::vector<std::vector<std::string>>{{"db", "--help"},
                                               {"db", "ready", "--help"},
                                               {"db", "check", "--help"},
                                               {"identity", "--help"},
                                               {"projects", "register", "--help"},
                                               {"projects", "list", "--help"},
                                               {"conversations", "new", "--help"},
                                               {"conversations", "add", "--help"},
                                               {"conversations", "list", "--help"},
                                               {"conversations", "messages", "--help"}}) {
        const auto result = run(call);
        EXPECT_EQ(result.exit_code, 0) << call.front();
        EXPECT_NE(result.output.find("Usage"), std::string::npos) << call.front();
    }
    // Help has to be answered before the store is opened, since opening it would create the data
    // folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "help touches no database";
}

TEST_F(StoreCli, WrongCallsExitTwo) {
    // The calls cover a group without a subcommand, an unknown subcommand and missing arguments;
    // `add` gets one of the three it needs.
    for (const auto& call : std::vector<std::vector<std::string>>{{"db"},
                                                                  {"db", "nope"},
                                                                  {"projects", "register"},
                                                                  {"conversations", "add", "id"},
                                                                  {"conversations", "messages"}}) {
        EXPECT_EQ(run(call).exit_code, 2) << call.back();
    }
}

}  // namespace
}  // namespace orva
