// A migration run stopped while it holds the lock row: a request to stop (SIGINT, SIGTERM,
// Ctrl+C on Windows) gives the lock back before the process ends, killing it (SIGKILL,
// TerminateProcess) leaves it behind for later runs to report.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_core/path_forms.h"
#include "tests/support/stoppable_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MigrationSignal, ARequestToStopGivesTheLockBackAndKillingLeavesIt) {
    for (const test::Stop stop : test::stops_of_this_system()) {
        SCOPED_TRACE(test::name_of(stop));
        const bool lock_stays = stop == test::Stop::kill;
        test::TempDir dir;
        test::TempDir scratch;
        ensure_migrated(dir.path());
        // A script that runs until it is stopped, after a mark that it has begun.
        test::write_file(scratch / "003_endless.sql",
                         "CREATE TABLE endless_began (x);"
                         "WITH RECURSIVE c(x) AS (VALUES (1) UNION ALL SELECT x + 1 FROM c) "
                         "SELECT count(*) FROM c;");
        const fs::path db_path = dir / "data" / "orva_shared.db";

        test::StoppableProcess worker({paths::utf8(test::built_program("store_worker")), "migrate",
                                       paths::utf8(dir.path()), paths::utf8(scratch.path())});
        ASSERT_TRUE(worker.started());
        bool began = false;
        for (auto waited = 0ms; waited < 10s && !began && worker.running(); waited += 10ms) {
            try {
                began = test::table_names(db_path).contains("endless_began") &&
                        !read_migration_lock(dir.path()).is_null();
            } catch (const SQLite::Exception&) {
                // the worker writes at this moment; look again
            }
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(began) << "the run did not reach its script";

        // Twice: a second request while the first is held must not end the run before it has
        // given the lock back (the C runtime's handler on Windows is gone after one call).
        worker.send(stop);
        worker.send(stop);
        EXPECT_TRUE(worker.ends_as(stop)) << "ends as the request asks";

        EXPECT_EQ(read_migration_lock(dir.path()).is_null(), !lock_stays);
        EXPECT_EQ(test::query_rows(db_path,
                                   "SELECT version FROM schema_migrations "
                                   "WHERE version = '003_endless'"),
                  Json::array());
        const Json next = ensure_migrated(dir.path());
        EXPECT_EQ(next.contains("skipped"), lock_stays);
    }
}

}  // namespace
}  // namespace orva
