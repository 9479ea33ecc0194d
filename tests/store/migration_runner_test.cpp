// The migration runner on real database files in temporary configuration directories.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/timestamp.h"
#include "store/migrations_folder.h"
#include "tests/support/manual_clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using test::exec_sql;
using test::query_rows;
using test::table_names;

// Runs `ensure_migrated` on temporary configuration directories and then reads the database file
// directly to check what the report says. The state of that file decides the path of a run: with
// no file there is a backup and no lock, with a file that lacks schema_migrations there is
// neither, and with that table present the files still due are applied under a lock row. The lock
// table appears in the first run after the bootstrap, so tests that need it migrate twice. Tests
// with scripts of their own build a folder under `scratch` and pass it in.
class MigrationRunner : public testing::Test {
protected:
    fs::path db_path() const { return dir / "data" / "orva_shared.db"; }

    // A migrations folder of the test's own, holding `files` (name, script).
    fs::path migrations(const std::vector<std::pair<std::string, std::string>>& files) {
        // An existing folder is kept and added to. Tests use this to copy the installed files here
        // first and then put one more beside them, or to replace one by name.
        const fs::path folder = scratch / "migrations";
        fs::create_directories(folder);
        for (const auto& [name, script] : files) {
            test::write_file(folder / name, script);
        }
        return folder;
    }

    std::vector<fs::path> backups() const {
        std::vector<fs::path> folders;
        // With the error code, a missing backup folder gives an empty list instead of an
        // exception. The order of the entries is not defined, which does not matter as long as
        // tests expect one at most.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(dir / "backup", ignored)) {
            folders.push_back(entry.path());
        }
        return folders;
    }

    test::TempDir dir;
    test::TempDir scratch;
};

// In the order in which the runner applies and reports them.
const Json both_versions = Json::array({"001_initial", "002_device_aware_vault_sync"});

TEST_F(MigrationRunner, FirstRunBacksUpAndAppliesBothInstalledFiles) {
    const Json report = ensure_migrated(dir.path());

    EXPECT_EQ(report.dump(), Json({{"db_path", db_path().string()},
                                   {"migrations", both_versions},
                                   {"backup", "created"}})
                                 .dump());
    const auto tables = table_names(db_path());
    for (const std::string& table : REQUIRED_CORE_TABLES) {
        EXPECT_TRUE(tables.contains(table)) << table;
    }
    EXPECT_TRUE(tables.contains("schema_migrations"));
    EXPECT_FALSE(tables.contains("migration_lock")) << "a bootstrap run takes no lock";
    const Json versions = query_rows(db_path(),
                                     "SELECT version FROM schema_migrations "
                                     "ORDER BY version");
    EXPECT_EQ(versions, Json::parse(R"([{"version": "001_initial"},
                                       {"version": "002_device_aware_vault_sync"}])"));

    const auto folders = backups();
    ASSERT_EQ(folders.size(), 1u);
    const std::string name = folders[0].filename().string();
    EXPECT_TRUE(name.starts_with("before_v5.2_")) << name;
    // The time in the name is the real one here, so its shape is checked by length: 8 digits, an
    // underscore and 6 digits after the prefix.
    EXPECT_EQ(name.size(), std::string("before_v5.2_20261220_233747").size()) << name;
    // There were no old files to copy, yet the folder is created and the report says so.
    EXPECT_TRUE(fs::is_empty(folders[0]));
}

TEST_F(MigrationRunner, TheBackupNameAndTheAppliedTimesComeFromTheRunsClock) {
    const test::ManualClock clock;
    ensure_migrated(dir.path(), std::nullopt, clock.clock());

    const auto folders = backups();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].filename().string(), "before_v5.2_20260301_093000");
    // DISTINCT gives a single row, so both files were recorded with the same time.
    EXPECT_EQ(query_rows(db_path(), "SELECT DISTINCT applied_at FROM schema_migrations"),
              Json::parse(R"([{"applied_at": "2026-03-01T09:30:00"}])"));
}

TEST_F(MigrationRunner, TheBackupCopiesTheOldFilesWithTheirTimes) {
    // The old files are written before the first run, because the backup is made when there is no
    // database yet.
    test::write_file(dir / "projects.json", "[]");
    test::write_file(dir / "auth_tokens.json", "{\"access_token\": \"x\"}");
    test::write_file(dir / "unrelated.txt", "stays out");
    // Two days back, so that a copy stamped with the current time cannot pass for one that kept
    // the old time.
    const auto old_time = orva::test::modified(dir / "projects.json") - std::chrono::hours(48);
    orva::test::set_modified(dir / "projects.json", old_time);

    ensure_migrated(dir.path());

    const auto folders = backups();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(test::read_file(folders[0] / "projects.json"), "[]");
    EXPECT_EQ(test::read_file(folders[0] / "auth_tokens.json"), "{\"access_token\": \"x\"}");
    EXPECT_EQ(orva::test::modified(folders[0] / "projects.json"), old_time);
    EXPECT_FALSE(fs::exists(folders[0] / "unrelated.txt"));
    EXPECT_FALSE(fs::exists(folders[0] / "conversations.db"));
    EXPECT_TRUE(fs::exists(dir / "projects.json")) << "the old files stay where they are";
}

TEST(MigrationRunnerBackup, AFolderUnderAnOldFilesNameIsSkippedLikeAMissingFile) {
    for (const char* name :
         {"projects.json", "conversations.db", "sync_cache.db", "modules_registry.json",
          "local_bridge_token.json", "auth_tokens.json"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        // The inner folder makes the named one non-empty, so a copy that went into folders would
        // have something to bring along.
        fs::create_directories(dir / name / "inside");

        const Json report = ensure_migrated(dir.path());

        EXPECT_EQ(report["backup"], "created");
        EXPECT_EQ(report["migrations"], both_versions);
        std::vector<fs::path> folders;
        for (const auto& entry : fs::directory_iterator(dir / "backup")) {
            folders.push_back(entry.path());
        }
        // The other names are missing in each round, so the backup folder exists but has nothing
        // in it under this name.
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_FALSE(fs::exists(folders[0] / name));
        EXPECT_TRUE(ensure_migrated(dir.path())["backup"].is_null()) << "no second backup";
    }
}

TEST_F(MigrationRunner, ASecondRunAppliesNothingAndGivesTheLockBack) {
    ensure_migrated(dir.path());
    const Json report = ensure_migrated(dir.path());

    EXPECT_EQ(report["migrations"], Json::array());
    EXPECT_TRUE(report["backup"].is_null());
    EXPECT_FALSE(report.contains("skipped"));
    // The table is there and empty: the run that created it also removed its own row.
    EXPECT_EQ(query_rows(db_path(), "SELECT * FROM migration_lock"), Json::array());
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(MigrationRunner, AFileWithoutSchemaMigrationsIsMigratedWithoutBackupOrLock) {
    // SQLite creates a database file but not the folder above it.
    fs::create_directories(dir / "data");
    exec_sql(db_path(),
             "CREATE TABLE audit_log_v522 (id TEXT PRIMARY KEY, created_at TEXT);"
             "INSERT INTO audit_log_v522 VALUES ('a1', 't')");

    const Json report = ensure_migrated(dir.path());

    EXPECT_EQ(report["migrations"], both_versions);
    // A backup belongs to the creation of the database; here the file already exists.
    EXPECT_TRUE(report["backup"].is_null());
    EXPECT_FALSE(fs::exists(dir / "backup"));
    EXPECT_FALSE(table_names(db_path()).contains("migration_lock"));
    EXPECT_EQ(query_rows(db_path(), "SELECT id FROM audit_log_v522").size(), 1u);
}

TEST_F(MigrationRunner, AStaleLockRowSkipsTheRunAndStays) {
    ensure_migrated(dir.path());
    ensure_migrated(dir.path());  // the first run after the bootstrap creates the lock table
    // The row names a holder that is not this run. Its time is no real time, so the row has to
    // count without being judged by age.
    exec_sql(db_path(), "INSERT INTO migration_lock VALUES ('singleton', '1-deadbeef', 't')");
    // 001_initial is already recorded, so 003_new is the file that is due. Something must be due
    // here, because a run with nothing to apply does not ask for the lock and would not report it
    // as held.
    const fs::path folder =
        migrations({{"001_initial.sql", "SELECT 1;"}, {"003_new.sql", "CREATE TABLE added (x);"}});

    const Json report = ensure_migrated(dir.path(), folder);

    EXPECT_EQ(report["skipped"], "lock_held");
    EXPECT_EQ(report["migrations"], Json::array());
    EXPECT_FALSE(table_names(db_path()).contains("added"));
    // The skipped run must leave the row alone, as it may remove no lock but its own.
    EXPECT_EQ(query_rows(db_path(), "SELECT locked_by_process FROM migration_lock"),
              Json::parse(R"([{"locked_by_process": "1-deadbeef"}])"));
}

TEST_F(MigrationRunner, ALaterFileIsAppliedUnderTheLockAndRecorded) {
    ensure_migrated(dir.path());
    // The installed files come along so that the folder matches what is recorded, and 003_added is
    // the one addition.
    fs::copy(installed_migrations_dir(), scratch / "migrations");
    // The script keeps a copy of the lock row as it was while the file ran.
    const fs::path folder =
        migrations({{"003_added.sql", "CREATE TABLE added AS SELECT * FROM migration_lock;"}});

    const Json report = ensure_migrated(dir.path(), folder);

    EXPECT_EQ(report["migrations"], Json::array({"003_added"}));
    const Json held = query_rows(db_path(), "SELECT * FROM added");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0]["id"], "singleton");
    const std::string owner = held[0]["locked_by_process"];
    const std::string pid = std::to_string(::getpid());
    // The holder is the process id, a dash and 8 hexadecimal digits. For process 4321 that is
    // `4321-` and 8 digits, 13 characters in all, which is the id's length plus 9.
    EXPECT_EQ(owner.substr(0, pid.size() + 1), pid + "-") << owner;
    EXPECT_EQ(owner.size(), pid.size() + 9) << owner;
    EXPECT_EQ(owner.find_first_not_of("0123456789abcdef", pid.size() + 1), std::string::npos)
        << owner;
    EXPECT_TRUE(timestamp::parse_iso(held[0]["locked_at"].get<std::string>())) << held;
    EXPECT_EQ(query_rows(db_path(), "SELECT * FROM migration_lock"), Json::array());
    EXPECT_EQ(query_rows(db_path(), "SELECT version FROM schema_migrations").size(), 3u);
}

// Each commit of the shared database waits for the disk, so a file pays one where it can: the
// record of a file that ends in COMMIT joins the file's own transaction, and a run that finds
// nothing due reads and writes nothing.
TEST_F(MigrationRunner, AFileCostsOneCommitWhereItsScriptAllows) {
    const std::string schema =
        "CREATE TABLE schema_migrations (version TEXT PRIMARY KEY, applied_at TEXT);";
    // The record of the file joins the script's last transaction if nothing follows it but
    // comments and empty statements, whatever the letter case and whether it ends in COMMIT or
    // END. Otherwise it costs a commit of its own. A bare CREATE TABLE also commits by itself, so
    // the fifth script pays 3: its transaction, table b and the record. In the last one the word
    // COMMIT is only a string, so its transaction and the record make 2.
    const struct {
        std::string script;
        std::uint32_t commits;
    } cases[] = {
        {"BEGIN IMMEDIATE; " + schema + " COMMIT;", 1},
        {"begin;\n" + schema + "\n-- the end\n/* of it */ commit ;\n\n;", 1},
        {"BEGIN; " + schema + " COMMIT; BEGIN; CREATE TABLE b (y); END TRANSACTION;", 2},
        {schema, 2},
        {"BEGIN; " + schema + " COMMIT; CREATE TABLE b (y);", 3},
        {"BEGIN; " + schema + " COMMIT; SELECT 'COMMIT';", 2},
    };
    for (const auto& c : cases) {
        // A new database per case, so that the counter starts from nothing and shows this file's
        // commits alone.
        test::TempDir config;
        test::TempDir folder;
        test::write_file(folder / "001_a.sql", c.script);
        const fs::path db = config / "data" / "orva_shared.db";

        EXPECT_EQ(ensure_migrated(config.path(), folder.path())["migrations"],
                  Json::array({"001_a"}))
            << c.script;

        EXPECT_EQ(test::commit_counter(db), c.commits) << c.script;
        EXPECT_EQ(query_rows(db, "SELECT version FROM schema_migrations"),
                  Json::parse(R"([{"version": "001_a"}])"))
            << c.script;
    }
}

TEST_F(MigrationRunner, ARunWithNothingDueTakesNoLockAndWritesNothing) {
    ensure_migrated(dir.path());
    EXPECT_EQ(test::commit_counter(db_path()), 2u) << "one commit per installed file";
    ensure_migrated(dir.path());  // the first run after the bootstrap creates the lock table
    // Taken after the lock table exists, since creating it is a write of its own.
    const std::uint32_t settled = test::commit_counter(db_path());

    const Json report = ensure_migrated(dir.path());

    EXPECT_EQ(report["migrations"], Json::array());
    EXPECT_FALSE(report.contains("skipped"));
    // Taking the lock and giving it back would leave the table empty but still raise the counter,
    // so this catches what a look at the rows would miss.
    EXPECT_EQ(test::commit_counter(db_path()), settled);
}

TEST_F(MigrationRunner, AFileThatRecordsItselfIsRecordedOnce) {
    // The version is the primary key, so a second plain insert by the runner would fail. The
    // script's own row has to be accepted, and its time kept.
    const fs::path folder = migrations(
        {{"001_self.sql",
          "CREATE TABLE IF NOT EXISTS schema_migrations (version TEXT PRIMARY KEY, "
          "applied_at TEXT); INSERT INTO schema_migrations VALUES ('001_self', 'by script');"}});

    const Json report = ensure_migrated(dir.path(), folder);

    EXPECT_EQ(report["migrations"], Json::array({"001_self"}));
    EXPECT_EQ(query_rows(db_path(), "SELECT * FROM schema_migrations"),
              Json::parse(R"([{"version": "001_self", "applied_at": "by script"}])"));
}

TEST_F(MigrationRunner, AMissingFolderAppliesNothing) {
    const Json report = ensure_migrated(dir.path(), scratch / "no-such-folder");

    EXPECT_EQ(report["migrations"], Json::array());
    // The backup depends on the missing database, not on whether there are files to apply.
    EXPECT_EQ(report["backup"], "created");
    EXPECT_TRUE(table_names(db_path()).empty());
}

TEST_F(MigrationRunner, NamesSortAsTextAndOnlyFilesNamedSqlRun) {
    // A harmless script that creates the table the runner records versions in. IF NOT EXISTS is
    // needed because five files run it.
    const std::string record =
        "CREATE TABLE IF NOT EXISTS schema_migrations "
        "(version TEXT PRIMARY KEY, applied_at TEXT);";
    // Names are compared character by character, so 10_a comes before 2_b and 010_a before both.
    // The two texts that are not SQL would make the run fail if they were executed. In `a.sql.sql`
    // both endings go, which leaves the version `a`.
    const fs::path folder = migrations({{"2_b.sql", record},
                                        {"10_a.sql", record},
                                        {"002_b.sql", record},
                                        {"010_a.sql", record},
                                        {"notes.txt", "not SQL at all"},
                                        {".hidden.sql", "not SQL at all"},
                                        {"a.sql.sql", record}});
    // A folder is passed over even if its name ends in .sql.
    fs::create_directories(folder / "005_folder.sql");

    const Json report = ensure_migrated(dir.path(), folder);

    EXPECT_EQ(report["migrations"], Json::array({"002_b", "010_a", "10_a", "2_b", "a"}));
}

TEST_F(MigrationRunner, AFailingScriptKeepsEarlierFilesAndIsRetriedNextRun) {
    ensure_migrated(dir.path());
    fs::copy(installed_migrations_dir(), scratch / "migrations");
    // The bad script fails at its INSERT with its transaction still open, after it has created
    // `half`, so there is something to undo.
    const fs::path folder =
        migrations({{"003_good.sql", "CREATE TABLE good (x);"},
                    {"004_bad.sql",
                     "BEGIN; CREATE TABLE half (x); INSERT INTO nowhere VALUES (1);"
                     " COMMIT;"}});

    try {
        ensure_migrated(dir.path(), folder);
        FAIL() << "the failing script must raise";
    } catch (const std::runtime_error& e) {
        // The message has to carry the file's name and SQLite's own reason, which names the
        // missing table.
        EXPECT_NE(std::string(e.what()).find("004_bad.sql"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("nowhere"), std::string::npos) << e.what();
    }
    const auto tables = table_names(db_path());
    EXPECT_TRUE(tables.contains("good"));
    EXPECT_FALSE(tables.contains("half")) << "the script's own transaction is rolled back";
    // The lock is given back after a failure too; a row left behind would make the repeated run
    // below skip.
    EXPECT_EQ(query_rows(db_path(), "SELECT * FROM migration_lock"), Json::array());
    EXPECT_EQ(query_rows(db_path(),
                         "SELECT version FROM schema_migrations "
                         "WHERE version = '004_bad'"),
              Json::array());

    test::write_file(folder / "004_bad.sql", "CREATE TABLE half (x);");
    // Only 004_bad is applied: 003_good was recorded before the failure and is not due again.
    EXPECT_EQ(ensure_migrated(dir.path(), folder)["migrations"], Json::array({"004_bad"}));
}

TEST_F(MigrationRunner, TheInstalledFilesRunAgainWithoutHarmAndKeepRows) {
    ensure_migrated(dir.path());
    // Without schema_migrations both installed files count as due again, on tables that already
    // exist and hold a row.
    exec_sql(db_path(),
             "INSERT INTO projects (id, name) VALUES ('p1', 'kept');"
             "DROP TABLE schema_migrations;");

    const Json report = ensure_migrated(dir.path());

    EXPECT_EQ(report["migrations"], both_versions);
    EXPECT_EQ(query_rows(db_path(), "SELECT name FROM projects"),
              Json::parse(R"([{"name": "kept"}])"));
}

TEST_F(MigrationRunner, AFileThatIsNotADatabaseFailsNamingItAndStaysUnchanged) {
    fs::create_directories(dir / "data");
    // As long as a small database page, but without SQLite's signature at the start.
    const std::string bytes(4096, 'x');
    test::write_file(db_path(), bytes);

    try {
        ensure_migrated(dir.path());
        FAIL() << "a foreign file must not be migrated";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(db_path().string()), std::string::npos) << e.what();
    }
    // All bytes are compared, so the failed run may neither replace the file nor write a header
    // into it.
    EXPECT_EQ(test::read_file(db_path()), bytes);
}

// The build tree has the installed layout: bin/ beside share/quillbox/.
TEST(MigrationsFolder, LiesInTheProgramsDataFolderAndHoldsBothFiles) {
    const fs::path folder = installed_migrations_dir();
    // The folder of the built programs; its parent is the root that bin/ and share/ have in
    // common.
    const fs::path programs = test::built_program("").parent_path();
    EXPECT_EQ(folder, programs.parent_path() / "share" / "quillbox" / "migrations");
    EXPECT_TRUE(fs::is_regular_file(folder / "001_initial.sql"));
    EXPECT_TRUE(fs::is_regular_file(folder / "002_device_aware_vault_sync.sql"));
}

}  // namespace
}  // namespace orva
