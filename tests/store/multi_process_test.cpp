// Several real processes on one configuration directory at once (store_worker).

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/process.h"
#include "tests/support/store_workers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs store_worker processes against one directory and checks that they neither lose nor double
// each other's work. The racing tests hand the same start value to all workers, wait for them to
// end, and then inspect the database from this process. The lock tests instead keep one worker in
// the background while an operation runs here, and marker files tell this process when the lock is
// taken and when it is given back.
process::Result run_worker(std::vector<std::string> args) {
    return test::run_store_workers(1, [&](int) { return args; }).front();
}

void expect_all_succeeded(const std::vector<process::Result>& results) {
    // The check does not stop at the first failure, so one run shows the error output of all
    // workers that failed.
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].exit_code, 0) << "worker " << i << ": " << results[i].error_output;
    }
}

TEST(MultiProcess, EightProcessesStartTogetherOnAnEmptyDirectory) {
    test::TempDir dir;
    const std::string start = test::start_soon();

    expect_all_succeeded(test::run_store_workers(test::racing_workers, [&](int) {
        return std::vector<std::string>{"ready", dir.path().string(), start};
    }));

    const fs::path db_path = dir / "data" / "orva_shared.db";
    const auto tables = test::table_names(db_path);
    for (const std::string& table : REQUIRED_CORE_TABLES) {
        EXPECT_TRUE(tables.contains(table)) << table;
    }
    // Counting per version exposes a script recorded twice: it would show n as 2 even though the
    // list of versions looked right.
    EXPECT_EQ(test::query_rows(db_path,
                               "SELECT version, count(*) AS n FROM schema_migrations "
                               "GROUP BY version ORDER BY version"),
              Json::parse(R"([{"version": "001_initial", "n": 1},
                              {"version": "002_device_aware_vault_sync", "n": 1}])"));
    // When every worker bootstrapped at once, none needed the lock and its table never came.
    if (tables.contains("migration_lock")) {
        EXPECT_EQ(test::query_rows(db_path, "SELECT * FROM migration_lock"), Json::array());
    }
    EXPECT_EQ(read_migration_state(dir.path())["legacy_import_v1"], true);
}

TEST(MultiProcess, EightProcessesRegisterTheSameAndTheirOwnProjects) {
    test::TempDir dir;
    // Opening the store first brings the schema up, so the workers race on registrations and not
    // on creating the database.
    SharedStore store(dir.path());
    const int registrations = test::writes_per_racing_worker();
    const std::string start = test::start_soon();

    expect_all_succeeded(test::run_store_workers(test::racing_workers, [&](int worker) {
        return std::vector<std::string>{"register", dir.path().string(), start,
                                        std::to_string(worker), std::to_string(registrations)};
    }));

    // The expected size needs an even number of registrations. With 8 workers and 20 registrations
    // it is 10 + 8 * 20 / 2 = 90, and the loop below finds 10 own folders per worker (i = 1, 3,
    // ... 19). With 21 the formula would add 84 while the loop looked for 88.
    const Json projects = store.list_projects();
    std::set<std::string> paths;
    for (const Json& project : projects) {
        paths.insert(project["root_path"].get<std::string>());
    }
    // Ten folders that every worker registers, and half of each worker's registrations its own.
    EXPECT_EQ(projects.size(),
              static_cast<std::size_t>(10 + test::racing_workers * registrations / 2));
    // The set drops repeated paths, so equal sizes mean that no folder got two rows.
    EXPECT_EQ(paths.size(), projects.size());
    for (int worker = 0; worker < test::racing_workers; ++worker) {
        for (int i = 1; i < registrations; i += 2) {
            const std::string own = test::in_platform_form("/worker-" + std::to_string(worker) +
                                                           "/project-" + std::to_string(i));
            ASSERT_TRUE(paths.contains(own)) << own;
        }
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(paths.contains(test::in_platform_form("/shared/project-" + std::to_string(i))))
            << i;
    }
}

// An operation that meets a lock held by another process for two seconds waits for it.
class HeldLock : public testing::Test {
protected:
    // The database must be complete before the lock is taken, so that the operation under test
    // meets a lock and not a missing schema.
    void SetUp() override { ensure_shared_store_ready(dir.path()); }

    // Runs `operation` while store_worker holds the file exclusively for two seconds; returns
    // whether the holder had given the lock back by the time `operation` returned.
    bool ran_after_the_lock(const std::function<void()>& operation) {
        const fs::path db_path = dir / "data" / "orva_shared.db";
        // run_worker returns when its process has ended, so it needs a thread of its own while the
        // operation runs here.
        auto holder = std::async(std::launch::async, run_worker,
                                 std::vector<std::string>{"hold-lock", db_path.string(), "2000",
                                                          markers.path().string()});
        while (!fs::exists(markers / "held")) {
            // The wait doubles as the pause between two looks at the marker and as the way out if
            // the holder ends without ever taking the lock.
            if (holder.wait_for(10ms) == std::future_status::ready) {
                ADD_FAILURE() << "the holder ended early: " << holder.get().error_output;
                return false;
            }
        }
        operation();
        // This must be read before holder.get(): once the holder has ended the marker would be
        // there even if the operation had not waited.
        const bool released = fs::exists(markers / "released");
        const process::Result result = holder.get();
        EXPECT_EQ(result.exit_code, 0) << result.error_output;
        return released;
    }

    test::TempDir dir;
    test::TempDir markers;
};

TEST_F(HeldLock, ARegistrationWaitsAndSucceeds) {
    // Built before the lock is taken, so the wait that is measured belongs to the registration and
    // not to the start-up check.
    SharedStore store(dir.path());
    EXPECT_TRUE(ran_after_the_lock([&] { store.register_project("/waited"); }));
    EXPECT_EQ(store.list_projects()[0]["root_path"], test::in_platform_form("/waited"));
}

TEST_F(HeldLock, AMigrationRunWaitsAndSucceeds) {
    Json report;
    EXPECT_TRUE(ran_after_the_lock([&] { report = ensure_migrated(dir.path()); }));
    // A locked database file is not a held lock row: the run waits for the file and then finds
    // nothing to apply, where a held row would make it report "skipped".
    EXPECT_FALSE(report.contains("skipped"));
    EXPECT_EQ(report["migrations"], Json::array());
}

TEST_F(HeldLock, TheStartUpCheckWaitsAndSucceeds) {
    EXPECT_TRUE(ran_after_the_lock([&] { SharedStore store(dir.path()); }));
}

}  // namespace
}  // namespace orva
