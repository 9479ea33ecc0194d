// The readiness run that every start repeats three times, when it has nothing to do: one
// connection, the lock row taken and given back, one query per migration file and one read
// of the state file. "LockRowFloor" is the part of that which no implementation can avoid
// (open a connection, insert and delete one row, two commits), for comparison.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"
#include "store/db_connection.h"

namespace {

namespace fs = std::filesystem;

// A migrated configuration directory under the temporary folder, removed afterwards.
class MigratedDir {
public:
    MigratedDir() {
        std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a folder from " + pattern);
        }
        path_ = pattern;
        // The second run is the first to take the lock, so the lock table exists after it.
        orva::ensure_shared_store_ready(path_);
        orva::ensure_shared_store_ready(path_);
    }
    ~MigratedDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void BM_ReadinessNothingToDo(benchmark::State& state) {
    MigratedDir dir;
    for (auto _ : state) {
        benchmark::DoNotOptimize(orva::ensure_shared_store_ready(dir.path()));
    }
}
BENCHMARK(BM_ReadinessNothingToDo)->Unit(benchmark::kMicrosecond);

void BM_StartUpCheck(benchmark::State& state) {
    MigratedDir dir;
    orva::SharedStore store(dir.path());
    for (auto _ : state) {
        store.ensure_db_exists();
    }
}
BENCHMARK(BM_StartUpCheck)->Unit(benchmark::kMicrosecond);

void BM_LockRowFloor(benchmark::State& state) {
    MigratedDir dir;
    const fs::path db_path = orva::get_db_path(dir.path());
    for (auto _ : state) {
        SQLite::Database db = orva::open_connection(db_path, orva::migration_busy_timeout);
        db.exec(
            "INSERT INTO migration_lock (id, locked_by_process, locked_at) "
            "VALUES ('singleton', 'bench', 't')");
        db.exec("DELETE FROM migration_lock WHERE id = 'singleton'");
    }
}
BENCHMARK(BM_LockRowFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
