// Eight real processes (store_worker) filling one sync event queue at once.

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/core/process.h"
#include "orva_client_sdk/store/shared_store.h"
#include "tests/support/temp_dir.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts several store_worker processes that enqueue into one database at the same moment, then
// compares what they reported with what the queue holds. Even-numbered events have ids common to
// all workers, odd-numbered ones carry the worker's number, so both lost and doubled inserts
// change the totals.
constexpr int process_count = 8;
constexpr int events_per_process = 500;

process::Result enqueue_worker(const fs::path& config_dir, const std::string& start, int worker) {
    // The worker program must lie beside the test binary, which is found through /proc and
    // therefore only on Linux.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "store_worker";
    process::Options options;
    options.timeout = 100s;
    options.capture_stderr = true;
    return process::run({program.string(), "enqueue", config_dir.string(), start,
                         std::to_string(worker), std::to_string(events_per_process)},
                        options);
}

TEST(SyncQueueProcesses, EightWritersLoseAndDoubleNothing) {
    test::TempDir dir;
    // Constructed before any worker starts, so the workers meet a database that is already set up
    // and compete over inserts alone.
    SharedStore store(dir.path());
    // The delay gives the processes time to start and open the store before the common moment.
    const auto at = std::chrono::system_clock::now() + 1500ms;
    const std::string start = std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());

    std::vector<std::future<process::Result>> running;
    for (int worker = 0; worker < process_count; ++worker) {
        running.push_back(
            std::async(std::launch::async, enqueue_worker, dir.path(), start, worker));
    }
    int accepted = 0;
    for (int worker = 0; worker < process_count; ++worker) {
        const process::Result result = running[worker].get();
        ASSERT_EQ(result.exit_code, 0) << "worker " << worker << ": " << result.error_output;
        accepted += std::stoi(result.output);
    }

    const Json queued = store.list_pending_sync_events("local", -1);
    std::set<std::string> event_ids;
    std::set<std::int64_t> handles;
    for (const Json& event : queued) {
        event_ids.insert(event["event_id"].get<std::string>());
        handles.insert(event["id"].get<std::int64_t>());
    }
    // Each worker's own half, and the shared half once.
    const std::size_t expected = process_count * events_per_process / 2 + events_per_process / 2;
    // 8 * 500 / 2 = 2000 events of the workers' own plus 500 / 2 = 250 shared ones make 2250.
    EXPECT_EQ(queued.size(), expected);
    EXPECT_EQ(event_ids.size(), expected);
    EXPECT_EQ(handles.size(), expected);
    EXPECT_EQ(static_cast<std::size_t>(accepted), expected);  // every ignored insert returned 0
    for (int i = 0; i < events_per_process; ++i) {
        const std::string id =
            i % 2 == 0 ? "shared-" + std::to_string(i) : "worker-3-" + std::to_string(i);
        ASSERT_TRUE(event_ids.contains(id)) << id;
    }
}

}  // namespace
}  // namespace orva
