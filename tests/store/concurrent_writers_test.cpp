// Eight real processes (store_worker) writing one shared database at once: the sync event
// queue, and the legacy import that every one of them attempts at its start.

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_state.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/process.h"
#include "tests/support/store_workers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs one store_worker per index at once, with the arguments `args_of(index)`, and returns
// their standard outputs; every worker must succeed.
std::vector<std::string> run_workers(const std::function<std::vector<std::string>(int)>& args_of) {
    std::vector<std::string> outputs;
    int worker = 0;
    for (const process::Result& result : test::run_store_workers(test::racing_workers, args_of)) {
        EXPECT_EQ(result.exit_code, 0) << "worker " << worker++ << ": " << result.error_output;
        outputs.push_back(result.output);
    }
    return outputs;
}

// Each worker enqueues shared ids at even indexes and ids of its own at odd ones. With eight
// workers and 100 events each, 800 attempts must leave 8 * 50 own events and 50 shared ones, 450
// in all. The sum holds for an even number of events per worker.
TEST(ConcurrentWriters, EightProcessesEnqueueWithoutLosingOrDoublingEvents) {
    const int events_per_process = test::writes_per_racing_worker();
    test::TempDir dir;
    SharedStore store(dir.path());
    // All workers get the same start value, so that their writes overlap.
    const std::string start = test::start_soon();

    const auto outputs = run_workers([&](int worker) {
        return std::vector<std::string>{"enqueue", dir.path().string(), start,
                                        std::to_string(worker), std::to_string(events_per_process)};
    });
    int accepted = 0;
    for (const std::string& output : outputs) {
        // Empty output counts as 0, because std::stoi would throw on it and end the test before
        // the other checks.
        accepted += output.empty() ? 0 : std::stoi(output);
    }

    const Json queued = store.list_pending_sync_events("local", -1);
    // Sets drop duplicates, so sizes equal to the number of rows show that no event id and no
    // handle occurs twice.
    std::set<std::string> event_ids;
    std::set<std::int64_t> handles;
    for (const Json& event : queued) {
        event_ids.insert(event["event_id"].get<std::string>());
        handles.insert(event["id"].get<std::int64_t>());
    }
    // Each worker's own half, and the shared half once.
    const auto expected = static_cast<std::size_t>(test::racing_workers * events_per_process / 2 +
                                                   events_per_process / 2);
    EXPECT_EQ(queued.size(), expected);
    EXPECT_EQ(event_ids.size(), expected);
    EXPECT_EQ(handles.size(), expected);
    EXPECT_EQ(static_cast<std::size_t>(accepted), expected);  // every ignored insert gave 0
    // The counts alone do not show which events were kept. This looks up every shared id and, as a
    // sample, the own ids of worker 3.
    for (int i = 0; i < events_per_process; ++i) {
        const std::string id =
            i % 2 == 0 ? "shared-" + std::to_string(i) : "worker-3-" + std::to_string(i);
        ASSERT_TRUE(event_ids.contains(id)) << id;
    }
}

// Every worker finds the same old files and tries to import them. A second import would show as
// extra rows, and a broken one as missing rows.
TEST(ConcurrentWriters, EightProcessesStartingOnAnOldLayoutImportItOnce) {
    test::TempDir dir;
    test::write_file(dir / "projects.json", R"([{"path": "/old/a"}, {"path": "/old/b"}])");
    test::write_file(dir / "modules_registry.json", R"({"m1": {}, "m2": {"x": 1}})");
    // Messages 1 to 500 get the conversation i % 50, so the ids run from 0 to 49 with ten messages
    // each, and SELECT DISTINCT makes 50 conversations from them.
    test::exec_sql(
        dir / "conversations.db",
        "CREATE TABLE conversations (id INTEGER PRIMARY KEY, title TEXT, created_at TEXT);"
        "CREATE TABLE messages (id INTEGER PRIMARY KEY, conversation_id INTEGER,"
        "  role TEXT, content TEXT, created_at TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
        "  INSERT INTO messages SELECT i, i % 50, 'user', 'm' || i, '2024' FROM n;"
        "INSERT INTO conversations SELECT DISTINCT conversation_id, 't', '2024'"
        "  FROM messages;");
    // The 20 rows differ only in their id, so an import that merged equal payloads would lose
    // some, and a repeated one could reach 40.
    test::exec_sql(
        dir / "sync_cache.db",
        "CREATE TABLE sync_events (id INTEGER PRIMARY KEY, payload TEXT, event_type TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)"
        "  INSERT INTO sync_events (payload, event_type) SELECT '{}', 'upsert' FROM n;");
    const std::string start = test::start_soon();

    // The outputs are not needed here; run_workers has already checked that every worker
    // succeeded.
    run_workers([&](int) { return std::vector<std::string>{"ready", dir.path().string(), start}; });

    // Opened only after the workers have ended: opened earlier, it could do the import itself and
    // leave them nothing to race for.
    SharedStore store(dir.path());
    SQLite::Database db = store.connect();
    const std::pair<const char*, int> expected[] = {
        {"SELECT count(*) FROM projects", 2},
        {"SELECT count(*) FROM conversations", 50},
        {"SELECT count(*) FROM messages", 500},
        {"SELECT count(*) FROM sync_events", 20},
        {"SELECT count(*) FROM module_registry_entries", 2}};
    for (const auto& [sql, rows] : expected) {
        EXPECT_EQ(db.execAndGet(sql).getInt(), rows) << sql;
    }
    // The finished import is recorded in the folder, apart from the rows counted above.
    EXPECT_EQ(read_migration_state(dir.path())["legacy_import_v1"], true);
}

}  // namespace
}  // namespace orva
