// A migration run stopped by a signal while it holds the lock row: SIGINT and SIGTERM give the
// lock back before the process ends, SIGKILL leaves it behind for later runs to report.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

extern char** environ;

namespace orva {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A store_worker that the test can signal, with SIGINT and SIGTERM at their defaults (a test
// runner may have started us with them ignored, which a child would inherit).
class Worker {
public:
    explicit Worker(const std::vector<std::string>& args) {
        std::vector<std::string> argv = args;
        argv.insert(argv.begin(),
                    (fs::read_symlink("/proc/self/exe").parent_path() / "store_worker").string());
        std::vector<char*> pointers;
        for (std::string& arg : argv) {
            pointers.push_back(arg.data());
        }
        pointers.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, pointers[0], nullptr, &attributes, pointers.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attributes);
    }
    ~Worker() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() { return pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == 0; }
    void send(int signal) const { kill(pid_, signal); }

    // The signal that ended the worker, or 0 when it exited or was still running after 10 s.
    int ending_signal() {
        for (auto waited = 0ms; waited < 10s; waited += 10ms) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
            }
            std::this_thread::sleep_for(10ms);
        }
        return 0;
    }

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

TEST(MigrationSignal, SigintAndSigtermGiveTheLockBackAndSigkillLeavesIt) {
    struct Case {
        int signal;
        bool lock_stays;
    };
    for (const Case c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGKILL, true}}) {
        SCOPED_TRACE(strsignal(c.signal));
        test::TempDir dir;
        test::TempDir scratch;
        ensure_migrated(dir.path());
        // A script that runs until it is stopped, after a mark that it has begun.
        test::write_file(scratch / "003_endless.sql",
                         "CREATE TABLE endless_began (x);"
                         "WITH RECURSIVE c(x) AS (VALUES (1) UNION ALL SELECT x + 1 FROM c) "
                         "SELECT count(*) FROM c;");
        const fs::path db_path = dir / "data" / "orva_shared.db";

        Worker worker({"migrate", dir.path().string(), scratch.path().string()});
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

        worker.send(c.signal);
        EXPECT_EQ(worker.ending_signal(), c.signal) << "ends as the signal asks";

        EXPECT_EQ(read_migration_lock(dir.path()).is_null(), !c.lock_stays);
        EXPECT_EQ(test::query_rows(db_path,
                                   "SELECT version FROM schema_migrations "
                                   "WHERE version = '003_endless'"),
                  Json::array());
        const Json next = ensure_migrated(dir.path());
        EXPECT_EQ(next.contains("skipped"), c.lock_stays);
    }
}

}  // namespace
}  // namespace orva
