// The store's start-up check, its connections, identity and the process-wide store.

#include <filesystem>
#include <future>
#include <latch>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "store/migrations_folder.h"
#include "tests/store/temp_store.h"
#include "tests/support/env_guard.h"
#include "tests/support/test_db.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

// A script that counts the readiness runs: a trigger forgets its record, so every run
// applies it again.
constexpr const char* count_runs_sql =
    "CREATE TABLE IF NOT EXISTS readiness_runs (n INTEGER);"
    "INSERT INTO readiness_runs VALUES (1);"
    "CREATE TRIGGER IF NOT EXISTS forget_count AFTER INSERT ON schema_migrations "
    "WHEN NEW.version = '999_count' "
    "BEGIN DELETE FROM schema_migrations WHERE version = NEW.version; END;";

// Covers how a store comes up and how the process shares it. The start-up tests build a folder of
// migration scripts, construct a store on it and judge the error text together with what the
// scripts left in the database. The access tests read connection settings, device id and module id
// from a working store. The last group follows the process-wide store, which stays at the last
// directory opened successfully and has to hold when threads ask at once.
class StartUpCheck : public testing::Test {
protected:
    // The installed files plus `extra` (name, script).
    fs::path migrations(const std::vector<std::pair<std::string, std::string>>& extra) {
        const fs::path folder = scratch / "migrations";
        // The copy does not overwrite, so this helper can be called once per test; a second call
        // would throw on the files already there.
        fs::copy(installed_migrations_dir(), folder);
        for (const auto& [name, script] : extra) {
            test::write_file(folder / name, script);
        }
        return folder;
    }

    fs::path db_path() const { return dir / "data" / "orva_shared.db"; }

    int readiness_runs() const {
        // One row is added each time the counting script is applied. Its trigger deletes the
        // record of that script, so a later run applies it again and the number of rows equals the
        // number of runs.
        return static_cast<int>(test::query_rows(db_path(), "SELECT n FROM readiness_runs").size());
    }

    // The error of constructing a store, or "" when it succeeds.
    std::string construction_error(const fs::path& folder) {
        try {
            StoreOptions options;
            options.migrations_dir = folder;
            // The store is destroyed at the end of the block, so the checks that follow read the
            // database with no store open on it.
            SharedStore store(dir.path(), std::move(options));
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    test::TempDir dir;
    test::TempDir scratch;
};

TEST_F(StartUpCheck, OneReadinessRunWhenAllIsWell) {
    EXPECT_EQ(construction_error(migrations({{"999_count.sql", count_runs_sql}})), "");
    EXPECT_EQ(readiness_runs(), 1);
}

TEST_F(StartUpCheck, TablesMissingAfterEveryRunFailAfterThreeRuns) {
    const fs::path folder = migrations({{"003_drop.sql",
                                         "DROP TABLE tombstones;"
                                         "DROP TABLE audit_log;"},
                                        {"999_count.sql", count_runs_sql}});

    // The names come in alphabetical order, not in the order the script dropped them. Later runs
    // do not bring the tables back, because the file that creates them is already recorded as
    // applied.
    EXPECT_EQ(construction_error(folder),
              "Failed to initialize ORVA shared store at " + db_path().string() +
                  ": Shared store schema is incomplete; missing tables: audit_log, tombstones");
    // All three runs complete without an error of their own; it is the check for missing tables
    // that fails after each and leads to the next.
    EXPECT_EQ(readiness_runs(), 3);
}

TEST_F(StartUpCheck, ARunThatFailsOnceIsRecoveredSilently) {
    // Fails while it has run once: the insert stays (no transaction), so the next run passes.
    const fs::path folder = migrations(
        {{"003_flaky.sql",
          "CREATE TABLE IF NOT EXISTS attempts (n INTEGER); INSERT INTO attempts VALUES (1);"
          "SELECT json(CASE WHEN (SELECT count(*) FROM attempts) = 1 THEN 'broken' "
          "ELSE '{}' END);"}});

    EXPECT_EQ(construction_error(folder), "");
    // The first run inserts one row and fails on json('broken'). The second makes the count 2,
    // gets '{}' and passes, so two rows show exactly one retry.
    EXPECT_EQ(test::query_rows(db_path(), "SELECT n FROM attempts").size(), 2u);
}

TEST_F(StartUpCheck, AFileThatIsNotADatabaseFailsAndStaysUnchanged) {
    fs::create_directories(dir / "data");
    // A SQLite 3 file begins with "SQLite format 3", so this near miss is refused as a database.
    const std::string bytes = "SQLite format 2\nnot really";
    test::write_file(db_path(), bytes);

    const std::string error = construction_error(installed_migrations_dir());

    // What follows the prefix is left open, since the reason for the failure is not part of what
    // this test pins.
    EXPECT_TRUE(
        error.starts_with("Failed to initialize ORVA shared store at " + db_path().string() + ": "))
        << error;
    // The same bytes afterwards show that the failed start neither replaced the file nor wrote
    // into it.
    EXPECT_EQ(test::read_file(db_path()), bytes);
}

TEST_F(StartUpCheck, AMissingMigrationsFolderNamesEveryTable) {
    const std::string error = construction_error(scratch / "none");
    // With no scripts to run, no core table exists; the start of the alphabetical list is enough
    // to recognise it.
    EXPECT_NE(error.find("missing tables: artifacts, audit_log, conversations"), std::string::npos)
        << error;
}

// Another process that started at the same moment has applied the first file and holds the
// lock while it applies the rest: this start skips the migrations and checks at once.
TEST_F(StartUpCheck, AStartThatMeetsTheLockAfterTheFirstFileFindsEveryTable) {
    const fs::path first_only = scratch / "first_only";
    fs::create_directories(first_only);
    fs::copy(installed_migrations_dir() / "001_initial.sql", first_only);
    // Applies the first file alone, which leaves the second one pending for the start below.
    ensure_migrated(dir.path(), first_only);
    // The lock table is made by hand because the run on an empty directory has not created it. The
    // row names a process other than this one, so the lock counts as held.
    test::exec_sql(db_path(),
                   "CREATE TABLE migration_lock (id TEXT PRIMARY KEY, locked_by_process TEXT, "
                   "locked_at TEXT);"
                   "INSERT INTO migration_lock VALUES ('singleton', '4242-0badcafe', 't')");

    // The second file is skipped while the lock is held, so success means that the first file
    // alone creates all the tables the check requires.
    EXPECT_EQ(construction_error(installed_migrations_dir()), "");
}

class StoreAccess : public test::TempStore {};

TEST_F(StoreAccess, ConnectionsWaitThirtySecondsWithForeignKeysOn) {
    SQLite::Database db = store().connect();
    // The value is in milliseconds.
    EXPECT_EQ(db.execAndGet("PRAGMA busy_timeout").getInt(), 30000);
    EXPECT_EQ(db.execAndGet("PRAGMA foreign_keys").getInt(), 1);
    EXPECT_EQ(db.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_EQ(store().db_path(), dir / "data" / "orva_shared.db");
    EXPECT_EQ(store().data_dir(), dir / "data");
}

TEST_F(StoreAccess, TheDeviceIdComesFromTheBridgeTokenFile) {
    struct Case {
        std::optional<std::string> file;
        std::string device_id;
    };
    // A string is trimmed and a number is taken as its text. A blank or null value, a list, a
    // missing key and a file that does not parse, including one with a byte order mark or invalid
    // UTF-8, give "unknown-device".
    for (const Case& c :
         std::vector<Case>{{std::nullopt, "unknown-device"},
                           {R"({"device_id": "  dev-1 \n"})", "dev-1"},
                           {R"({"device_id": 4711})", "4711"},
                           {R"({"device_id": "   "})", "unknown-device"},
                           {R"({"device_id": null})", "unknown-device"},
                           {R"({"local_bridge_token": "t"})", "unknown-device"},
                           {R"(["device_id", "dev-1"])", "unknown-device"},
                           {R"({"device_id": ["dev-1"]})", "unknown-device"},
                           {"{not json", "unknown-device"},
                           {"\xEF\xBB\xBF{\"device_id\": \"dev-1\"}", "unknown-device"},
                           {"{\"device_id\": \"\xFF\"}", "unknown-device"}}) {
        // Removing the file first keeps one case from seeing the content of the one before, and
        // leaves no file for the case without content.
        fs::remove(dir / "local_bridge_token.json");
        if (c.file) {
            test::write_file(dir / "local_bridge_token.json", *c.file);
        }
        EXPECT_EQ(store().get_or_create_device_id(), c.device_id) << c.file.value_or("none");
    }
    // The loop ends with the invalid UTF-8 case, so these are the bytes it wrote: an unusable file
    // is neither repaired nor replaced by one with a new id.
    EXPECT_EQ(test::read_file(dir / "local_bridge_token.json"), "{\"device_id\": \"\xFF\"}")
        << "the token file is only read";
}

// The process's paths read ORVA_MODULE_ID once; the store answers what it was given.
TEST_F(StoreAccess, TheModuleIdComesFromTheEnvironmentTrimmed) {
    struct Case {
        std::optional<std::string> variable;
        std::string module_id;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, "orva_homebase"},
                                           {"", "orva_homebase"},
                                           {" \t ", "orva_homebase"},
                                           {"  orva_vault  ", "orva_vault"}}) {
        // The variable has to be in place before resolve_paths reads it below. An empty or blank
        // value counts like an unset one.
        test::EnvGuard guard("ORVA_MODULE_ID", c.variable);
        StoreOptions resolved;
        resolved.module_id = resolve_paths(dir.path()).module_id;
        EXPECT_EQ(another_store(std::move(resolved)).current_module_id(), c.module_id)
            << c.variable.value_or("unset");
    }
    // An id passed to the call is returned in place of the store's own.
    EXPECT_EQ(store().current_module_id("orva_weavery"), "orva_weavery");
}

TEST(ProcessWideStore, FollowsTheLastDirectoryAskedFor) {
    test::TempDir first_dir;
    test::TempDir second_dir;

    const auto first = get_shared_store(first_dir.path());
    EXPECT_EQ(get_shared_store(), first);
    // The same directory in another spelling must not open a second store.
    EXPECT_EQ(get_shared_store(first_dir.path() / "."), first);

    const auto second = get_shared_store(second_dir.path());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->config_dir(), second_dir.path());
    EXPECT_EQ(get_shared_store(), second);
    // Moving on to another directory does not close the first store: whoever holds its pointer can
    // go on using it.
    EXPECT_EQ(first->list_projects(), Json::array()) << "earlier holders keep their store";
}

// Push and pull ask for the store from threads of their own.
TEST(ProcessWideStore, ThreadsAskingAtOnceGetOneStorePerDirectory) {
    test::TempDir first_dir;
    test::TempDir second_dir;
    constexpr int threads = 8;
    // The latch lets no thread go on until all eight have arrived, so that their calls overlap as
    // much as possible.
    std::latch start(threads);
    auto ask = [&](const fs::path& dir) {
        start.arrive_and_wait();
        std::vector<std::shared_ptr<SharedStore>> stores;
        for (int i = 0; i < 5; ++i) {
            stores.push_back(get_shared_store(dir));
        }
        return stores;
    };
    std::vector<std::future<std::vector<std::shared_ptr<SharedStore>>>> calls;
    for (int i = 0; i < threads; ++i) {
        calls.push_back(std::async(std::launch::async, ask,
                                   i < threads / 2 ? first_dir.path() : second_dir.path()));
    }
    for (int i = 0; i < threads; ++i) {
        const fs::path asked = i < threads / 2 ? first_dir.path() : second_dir.path();
        for (const auto& store : calls[i].get()) {
            // A caller must get a store of the directory it named, even if another thread switches
            // the process-wide store during the call.
            EXPECT_EQ(store->config_dir(), asked);
        }
    }

    test::TempDir third_dir;
    std::latch again(threads);
    std::vector<std::future<std::shared_ptr<SharedStore>>> same;
    for (int i = 0; i < threads; ++i) {
        same.push_back(std::async(std::launch::async, [&] {
            again.arrive_and_wait();
            return get_shared_store(third_dir.path());
        }));
    }
    std::set<SharedStore*> distinct;
    for (auto& call : same) {
        // Raw addresses are enough to compare: no other directory is asked for meanwhile, so the
        // process-wide store keeps its object alive and its address cannot be reused.
        distinct.insert(call.get().get());
    }
    EXPECT_EQ(distinct.size(), 1u) << "one store for one directory asked for at once";
}

TEST(ProcessWideStore, AFailedConstructionKeepsTheEarlierStore) {
    test::TempDir good;
    test::TempDir bad;
    // A file of this name makes it impossible to create the data folder, so the construction
    // fails.
    test::write_file(bad / "data", "a file where the data folder belongs");

    const auto kept = get_shared_store(good.path());
    EXPECT_ANY_THROW(get_shared_store(bad.path()));
    // The failed call must not leave the process without a store or pointing at the bad directory.
    EXPECT_EQ(get_shared_store(), kept);
}

TEST(ProcessWideStore, WithoutAnyDirectoryUsesAppData) {
    test::TempDir appdata;
    test::EnvGuard guard("APPDATA", appdata.path().string());

    // This relies on no directory having been asked for earlier in the process; otherwise the call
    // would return that store and APPDATA would not matter.
    const auto store = get_shared_store();
    EXPECT_EQ(store->config_dir(), appdata / "ORVA");
    EXPECT_TRUE(fs::exists(appdata / "ORVA" / "data" / "orva_shared.db"));
}

TEST(ProcessWideStore, AnEmptyDirectoryNamesTheDefaultOne) {
    test::TempDir other;
    test::TempDir appdata;
    test::EnvGuard guard("APPDATA", appdata.path().string());

    const auto first = get_shared_store(other.path());
    // An empty path is not the same as no argument: without one the call would return the store of
    // the other directory, while an empty path selects the default directory and makes its store
    // the current one.
    const auto store = get_shared_store(fs::path());
    EXPECT_NE(store, first);
    EXPECT_EQ(store->config_dir(), appdata / "ORVA");
    EXPECT_EQ(get_shared_store(), store);
}

}  // namespace
}  // namespace orva
