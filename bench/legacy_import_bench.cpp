// The one-time import of the previous layout: 10,000 old conversations with 200,000 messages
// copied into a freshly migrated shared database in one transaction.
//
//   legacy_import_bench --write-fixture PATH   writes the old conversations.db and exits
//   LEGACY_IMPORT_FIXTURE=PATH legacy_import_bench   imports that file instead of its own
//
// legacy_import_compare.sh runs both and sets the figure beside the sqlite3 shell copying the
// same rows with one INSERT ... SELECT.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include <SQLiteCpp/SQLiteCpp.h>

#include "bench/migrated_workspace.h"
#include "orva_client_sdk/store/migration_runner.h"
#include "store/legacy_import.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* fixture_script =
    "CREATE TABLE conversations (id INTEGER PRIMARY KEY, title TEXT, created_at TEXT);"
    "CREATE TABLE messages (id INTEGER PRIMARY KEY, conversation_id INTEGER, role TEXT,"
    "  content TEXT, created_at TEXT);"
    "BEGIN;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
    "  INSERT INTO conversations SELECT i, 'Conversation ' || i,"
    "  printf('2024-01-%02dT%02d:%02d:00', i % 28 + 1, i / 60 % 24, i % 60) FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
    "  INSERT INTO messages SELECT i, (i - 1) / 20 + 1,"
    "  CASE i % 2 WHEN 1 THEN 'user' ELSE 'assistant' END,"
    "  'Message ' || i || ': a sentence or two of chat, about as long as a short reply.',"
    "  printf('2024-01-%02dT%02d:%02d:%02d', i % 28 + 1, i / 3600 % 24, i / 60 % 60, i % 60)"
    "  FROM n;"
    "COMMIT;";

void write_fixture(const fs::path& path) {
    fs::remove(path);
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(fixture_script);
}

// The migrated workspace, with the old conversations.db to import.
class Workspace {
public:
    Workspace() : scratch_("legacy_import_bench") {
        const char* given = std::getenv("LEGACY_IMPORT_FIXTURE");
        fixture_ =
            given != nullptr && *given != '\0' ? fs::path(given) : scratch_.root() / "fixture.db";
        if (!fs::exists(fixture_)) {
            write_fixture(fixture_);
        }
    }

    // A configuration directory holding the old conversations.db and a migrated, empty shared
    // database with no import recorded.
    fs::path fresh_config_dir() {
        const fs::path dir = scratch_.fresh_config_dir();
        fs::copy_file(fixture_, dir / "conversations.db");
        return dir;
    }

private:
    bench::MigratedWorkspace scratch_;
    fs::path fixture_;
};

void BM_legacy_import_conversations(benchmark::State& state) {
    Workspace workspace;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path config_dir = workspace.fresh_config_dir();
        state.ResumeTiming();
        const orva::Json report = orva::import_legacy_if_needed(config_dir);
        if (report.value("messages", 0) != 200000 || report.value("conversations", 0) != 10000) {
            state.SkipWithError(("unexpected report: " + report.dump()).c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 210000);
}
BENCHMARK(BM_legacy_import_conversations)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-fixture") == 0) {
        try {
            write_fixture(argv[2]);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "legacy_import_bench: " << e.what() << '\n';
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
