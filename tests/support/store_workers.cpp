/*
 * Launches a batch of store_worker processes side by side and gathers what each one returned.
 * Every blocking process run gets a thread of its own, so the children overlap, and the caller
 * then waits for them by index. A start time taken once can be handed to all of them through their
 * arguments.
 */
#include "tests/support/store_workers.h"

#include <chrono>
#include <future>

#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/test_platform.h"

namespace orva::test {

using namespace std::chrono_literals;

int writes_per_racing_worker() {
    return platform::is_windows ? 100 : 500;
}

std::string start_soon() {
    const auto at = std::chrono::system_clock::now() + 1500ms;
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

std::vector<process::Result> run_store_workers(
    int count, const std::function<std::vector<std::string>(int)>& args_of) {
    const std::string program = paths::utf8(built_program("store_worker"));
    std::vector<std::future<process::Result>> running;
    for (int worker = 0; worker < count; ++worker) {
        std::vector<std::string> argv = args_of(worker);
        argv.insert(argv.begin(), program);
        // The launch policy matters: a deferred task would run only inside get(), one worker after
        // another, with no race. The lambda copies argv because the loop's own vector is gone
        // before the thread may read it.
        running.push_back(std::async(std::launch::async, [argv] {
            process::Options options;
            options.timeout = 200s;  // under wine on a busy machine they take over a minute
            options.capture_stderr = true;
            return process::run(argv, options);
        }));
    }
    std::vector<process::Result> results;
    for (auto& result : running) {
        results.push_back(result.get());
    }
    return results;
}

}  // namespace orva::test
