// Restoring a global-vault backup that is not what it claims: nothing live changes until the
// whole backup is checked, and the live database is kept before it is replaced.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "tests/support/skips.h"
#include "tests/support/test_platform.h"
#include "tests/vault/vault_fixture.h"

namespace fs = std::filesystem;

namespace orva {
namespace {

using test::read_file;
using test::write_file;

// Restores global-vault backups built by hand or by the cleanup manager and checks what happens to
// the live vault and database. The table-driven test spoils a backup in one way, then expects an
// error and an unchanged live side. Another takes a real backup, changes the database, restores,
// and then restores the copy set aside by that restore. The last puts symbolic links into a backup
// and checks which ones come back. Live state is set up before the restore, since the checks
// compare against it.
class RestoreChecks : public test::VaultTest {
protected:
    fs::path global_vault() const { return appdata_orva() / "vault" / "global"; }

    // A backup folder with a global-vault manifest, a page to restore and `database` as its
    // orva_shared.db (none when empty).
    fs::path backup_with(const std::function<void(const fs::path&)>& database) const {
        const fs::path folder = temp / "backup";
        // Starts from nothing, so no file from an earlier call can end up in this backup.
        fs::remove_all(folder);
        write_file(folder / "manifest.json", R"({"scope": "global_vault"})");
        write_file(folder / "vault_global" / "wiki" / "restored.md", "from the backup");
        // An empty function, which is what nullptr becomes, leaves the backup without a database
        // file.
        if (database) {
            database(folder / "orva_shared.db");
        }
        return folder;
    }
};

struct BadBackup {
    const char* name;
    // Gets the backup folder to damage and the test's temporary folder, where a case can put files
    // that lie outside the backup.
    std::function<void(const fs::path& folder, const fs::path& temp)> spoil;
    std::string message;  // a part of the error message
    // Makes the test skip before `spoil` runs where symbolic links cannot be created.
    bool makes_a_link = false;
};

// Names the case in test output, which otherwise shows its bytes.
void PrintTo(const BadBackup& c, std::ostream* out) {
    *out << c.name;
}

class BadBackupRestore : public RestoreChecks, public ::testing::WithParamInterface<BadBackup> {};

TEST_P(BadBackupRestore, ChangesNothing) {
    const BadBackup& c = GetParam();
    if (c.makes_a_link) {
        QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    }
    // Gives the live database one row and, on the next line, the live vault one page, so that a
    // replacement of either can be seen.
    get_shared_store(config_dir())->register_project("/live/project");
    write_file(global_vault() / "wiki" / "live.md", "live");
    VaultCleanupManager cleanup = manager().cleanup_manager();
    // The backup starts without a database, so the cases that spoil the vault copy are refused for
    // that alone.
    const fs::path folder = backup_with(nullptr);
    c.spoil(folder, temp.path());
    // A refusal is expected as a result with status "error" and a message, not as an exception.
    const Json result = cleanup.restore_from_backup(folder);
    EXPECT_EQ(result["status"], "error");
    EXPECT_NE(result.value("message", "").find(c.message), std::string::npos) << result;
    // The page from the backup must not arrive even when it is the database that is bad, so
    // copying pages before checking the database would fail here.
    EXPECT_FALSE(fs::exists(global_vault() / "wiki" / "restored.md"));
    EXPECT_EQ(read_file(global_vault() / "wiki" / "live.md"), "live");
    // The path is compared in the platform's own form, the one in which the store is expected to
    // hold it.
    EXPECT_EQ(rows("SELECT root_path FROM projects"),
              Json::array({{{"root_path", test::in_platform_form("/live/project")}}}));
}

INSTANTIATE_TEST_SUITE_P(
    EachSpoiling, BadBackupRestore,
    ::testing::Values(BadBackup{"database_is_not_sqlite",
                                [](const fs::path& folder, const fs::path&) {
                                    write_file(folder / "orva_shared.db", "not a database");
                                },
                                "does not open as a database"},
                      BadBackup{"database_without_the_stores_tables",
                                [](const fs::path& folder, const fs::path&) {
                                    // The connection is local to the lambda, so it is closed
                                    // before the restore opens the file.
                                    SQLite::Database db(
                                        paths::utf8(folder / "orva_shared.db"),
                                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
                                    // Creating a table makes this a real SQLite file, so it gets
                                    // past the check on opening and is refused for its tables.
                                    db.exec("CREATE TABLE notes (x)");
                                },
                                "lacks the store's tables"},
                      BadBackup{"vault_copy_is_a_file",
                                [](const fs::path& folder, const fs::path&) {
                                    // The folder has to go first, since a file cannot be written
                                    // under a name that a folder holds.
                                    fs::remove_all(folder / "vault_global");
                                    write_file(folder / "vault_global", "a file");
                                },
                                "is not a folder"},
                      BadBackup{"vault_copy_is_a_link",
                                [](const fs::path& folder, const fs::path& temp) {
                                    fs::remove_all(folder / "vault_global");
                                    // Uses the same relative path as the real page, so following
                                    // the link would put a restored.md into the live vault, where
                                    // the test looks for one.
                                    write_file(temp / "elsewhere" / "wiki" / "restored.md",
                                               "not the backup's");
                                    fs::create_directory_symlink(temp / "elsewhere",
                                                                 folder / "vault_global");
                                },
                                "is not a folder", true}),
    [](const ::testing::TestParamInfo<BadBackup>& each) { return each.param.name; });

TEST_F(RestoreChecks, TheLiveDatabaseIsKeptBeforeItIsReplacedAndCanBeBroughtBack) {
    VaultCleanupManager cleanup = manager().cleanup_manager();
    // Must come before the project is registered: the empty projects table in this backup is what
    // tells the restored database from the live one.
    const fs::path backup = cleanup.backup_global_vault();  // no projects yet
    get_shared_store(config_dir())->register_project("/later/project");

    const Json result = cleanup.restore_from_backup(backup);
    EXPECT_EQ(result["status"], "ok");
    EXPECT_TRUE(rows("SELECT * FROM projects").empty());
    const fs::path kept = paths::from_utf8(result["pre_restore_path"].get<std::string>());
    // The copy set aside lies directly inside the backup that was restored, so removing that
    // backup removes the way back too.
    EXPECT_EQ(kept.parent_path(), fs::path(backup));
    EXPECT_TRUE(kept.filename().string().starts_with("pre_restore_")) << kept;

    // The kept copy is itself accepted as a backup. It was taken before the replacement, so it
    // brings back the project registered after the first backup.
    EXPECT_EQ(cleanup.restore_from_backup(kept)["status"], "ok");
    EXPECT_EQ(rows("SELECT root_path FROM projects"),
              Json::array({{{"root_path", test::in_platform_form("/later/project")}}}));
}

TEST_F(RestoreChecks, ALinkInTheBackupComesBackOnlyWhenItStaysInsideTheVault) {
    QUILLBOX_SKIP_WITHOUT_SYMLINKS();
    const fs::path folder = backup_with(nullptr);
    const fs::path vault = folder / "vault_global";
    // Relative targets count from the link's own folder. "../../../outside" in wiki climbs through
    // vault_global and backup to the temporary folder, so it leaves the vault, while "restored.md"
    // in wiki stays inside. An absolute target such as "/etc" is outside as well.
    const struct {
        const char* name;
        fs::path target;
        bool restored;
    } links[] = {
        {"wiki/sibling.md", "restored.md", true},
        {"up_and_back", "wiki", true},
        {"wiki/escape", "../../../outside", false},
        {"system", "/etc", false},
    };
    for (const auto& link : links) {
        // A symbolic link can be made without its target, so "outside" need not exist.
        fs::create_symlink(link.target, vault / link.name);
    }
    const Json result = manager().cleanup_manager().restore_from_backup(folder);
    // Links left out do not make the restore fail; they are only reported. A backup without a
    // database is accepted too.
    EXPECT_EQ(result["status"], "ok");
    Json skipped = Json::array();
    for (const auto& link : links) {
        SCOPED_TRACE(link.name);
        // symlink_status looks at the link itself instead of following it, and reports a missing
        // name as not found without throwing, so one check serves both outcomes.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(global_vault() / link.name)), link.restored);
        if (!link.restored) {
            skipped.push_back(link.name);
        }
    }
    std::vector<std::string> listed = result["skipped_links"].get<std::vector<std::string>>();
    // Both lists are sorted because the order in which skipped links are reported is not part of
    // what is tested.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = skipped.get<std::vector<std::string>>();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(read_file(global_vault() / "wiki" / "restored.md"), "from the backup");
}

}  // namespace
}  // namespace orva
