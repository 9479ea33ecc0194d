// store_worker: one of several processes that use the same shared database at once, started
// by the multi-process tests.
//
//   store_worker ready CONFIG_DIR START_AT_MS
//       construct the shared store (migrations, import, start-up check) at START_AT_MS
//   store_worker register CONFIG_DIR START_AT_MS WORKER COUNT
//       register COUNT projects, every other one a folder that all workers share
//   store_worker enqueue CONFIG_DIR START_AT_MS WORKER COUNT
//       enqueue COUNT sync events, every other one with an event id that all workers share;
//       prints how many the queue accepted
//   store_worker migrate CONFIG_DIR MIGRATIONS_DIR
//       one migration run with the migrations of MIGRATIONS_DIR
//   store_worker hold-lock DB_PATH MILLISECONDS MARKER_DIR
//       hold an exclusive lock on the file for MILLISECONDS; MARKER_DIR/held appears once
//       it is held, MARKER_DIR/released just before it is given back
//
// Exits 0 on success; prints the error and exits 1 otherwise.

#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_db.h"

namespace {

namespace fs = std::filesystem;

void wait_until(const std::string& epoch_ms) {
    const std::chrono::system_clock::time_point start{
        std::chrono::milliseconds(std::stoll(epoch_ms))};
    std::this_thread::sleep_until(start);
}

// Shared folders repeat across workers; every other folder belongs to this worker alone.
std::string project_path(int worker, int i) {
    if (i % 2 == 0) {
        return "/shared/project-" + std::to_string(i / 2 % 10);
    }
    return "/worker-" + std::to_string(worker) + "/project-" + std::to_string(i);
}

int run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "ready") {
        wait_until(args[2]);
        orva::get_shared_store(fs::path(args[1]));
        return 0;
    }
    if (args.size() == 5 && args[0] == "register") {
        const auto store = orva::get_shared_store(fs::path(args[1]));
        wait_until(args[2]);
        const int worker = std::stoi(args[3]);
        const int count = std::stoi(args[4]);
        for (int i = 0; i < count; ++i) {
            store->register_project(project_path(worker, i));
        }
        return 0;
    }
    if (args.size() == 5 && args[0] == "enqueue") {
        const auto store = orva::get_shared_store(fs::path(args[1]));
        wait_until(args[2]);
        const std::string worker = args[3];
        const int count = std::stoi(args[4]);
        int accepted = 0;
        for (int i = 0; i < count; ++i) {
            orva::SyncEventInput event;
            event.user_id = "local";
            event.event_id =
                (i % 2 == 0 ? "shared-" : "worker-" + worker + "-") + std::to_string(i);
            event.event_type = "upsert";
            event.entity_type = "vault_page";
            event.entity_id = worker;
            accepted += store->enqueue_sync_event(event) > 0 ? 1 : 0;
        }
        std::cout << accepted << '\n';
        return 0;
    }
    if (args.size() == 3 && args[0] == "migrate") {
        orva::ensure_migrated(fs::path(args[1]), fs::path(args[2]));
        return 0;
    }
    if (args.size() == 4 && args[0] == "hold-lock") {
        SQLite::Database db = orva::test::open_db(args[1]);
        db.exec("BEGIN EXCLUSIVE");
        orva::test::write_file(fs::path(args[3]) / "held", "");
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(args[2])));
        orva::test::write_file(fs::path(args[3]) / "released", "");
        db.exec("COMMIT");
        return 0;
    }
    std::cerr << "store_worker: unknown call\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "store_worker: " << e.what() << '\n';
        return 1;
    }
}
