// The sync engine against a cloud service on loopback:
//   BM_sync_push/1000          a push of 1,000 pending events (one request each, one kept
//                              connection, each row marked sent)
//   BM_curl_loop/1000          a plain libcurl loop posting the same 1,000 bodies over one
//                              reused connection: the floor that the push is measured against
//   BM_sync_pull_apply/N       one pull whose reply holds N page events, each applied, stored
//                              in the queue and marked applied (N = 1,000 and 10,000)
//
//   sync_bench --write-anchor-sql N PATH   writes the SQL that inserts the rows of those N
//                              pulled events (the pages and the queue rows) in one
//                              transaction, for the sqlite3 shell, and exits
//
// sync_compare.sh prints the figures side by side, with the cost per pulled event beside the
// shell's (CSV output needs the same counters in every run, so it is computed there).

#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "bench/migrated_workspace.h"
#include "orva_client_sdk/sdk_sync_writers.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"
#include "orva_core/timestamp.h"
#include "store/sync_event_rows.h"

namespace fs = std::filesystem;

namespace {

// The sync endpoints: pushes are accepted and their bodies kept; a pull gets a fixed reply.
class LoopbackCloud {
public:
    LoopbackCloud() {
        // The engine and the libcurl loop each keep one connection for a whole run.
        server_.set_keep_alive_max_count(1000000);
        // A reply written in two parts would otherwise wait for the delayed acknowledgement.
        server_.set_tcp_nodelay(true);
        server_.Post("/api/sync/push",
                     [this](const httplib::Request& request, httplib::Response& res) {
                         std::lock_guard lock(mutex_);
                         bodies_.push_back(request.body);
                         res.set_content("{\"accepted\": true}", "application/json");
                     });
        server_.Post("/api/sync/pull", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(pull_reply_, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The socket listens from the bind on, so requests queue until the thread accepts.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackCloud() {
        server_.stop();
        thread_.join();
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::vector<std::string> take_bodies() {
        std::lock_guard lock(mutex_);
        return std::move(bodies_);
    }

    void set_pull_reply(std::string reply) {
        std::lock_guard lock(mutex_);
        pull_reply_ = std::move(reply);
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::string pull_reply_ = "{}";
};

LoopbackCloud& cloud() {
    static LoopbackCloud instance;
    return instance;
}

bench::MigratedWorkspace& workspace() {
    static bench::MigratedWorkspace instance("sync_bench");
    return instance;
}

orva::SyncEngine engine_for(const fs::path& config_dir) {
    orva::SyncEngineConfig config;
    config.store = std::make_shared<orva::SharedStore>(config_dir);
    config.auth = std::make_shared<orva::ORVAAuth>(config_dir);
    config.server_url = cloud().base_url();
    config.device_id = "bench-device";
    config.writers = orva::sdk_sync_writers();
    return orva::SyncEngine(std::move(config));
}

orva::Json page_payload(int i) {
    return {{"vault_id", "v1"},
            {"title", "Page " + std::to_string(i)},
            {"rel_path", "notes/page-" + std::to_string(i) + ".md"},
            {"content", "A short page of notes, about as long as a paragraph of a real one."}};
}

// `count` pending page events, as create_sync_event records them, written in one transaction
// so that the set-up does not take a commit per event.
void fill_queue(const orva::SyncEngine& engine, int count) {
    SQLite::Database db = engine.store()->connect();
    SQLite::Transaction transaction(db);
    const std::string now = orva::Clock::system().utc_now();
    for (int i = 0; i < count; ++i) {
        orva::SyncEventInput row;
        row.user_id = engine.user_id();
        row.entity_type = "vault_page";
        row.entity_id = "p" + std::to_string(i);
        row.event_type = "upsert";
        row.event_id = engine.generate_event_id(row.entity_type, row.entity_id, "upsert", 1);
        row.payload = page_payload(i);
        orva::sync_event_rows::insert(db, row, engine.device_id(), now);
    }
    transaction.commit();
}

void BM_sync_push(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const orva::SyncEngine engine = engine_for(workspace().fresh_config_dir());
        fill_queue(engine, count);
        cloud().take_bodies();
        state.ResumeTiming();
        const orva::Json result = engine.push_events(count).get();
        if (result["sent"] != count) {
            state.SkipWithError("not every event was accepted");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The bodies that the engine sends for `count` pending events.
std::vector<std::string> engine_bodies(int count) {
    const orva::SyncEngine engine = engine_for(workspace().fresh_config_dir());
    fill_queue(engine, count);
    cloud().take_bodies();
    engine.push_events(count).get();
    return cloud().take_bodies();
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

void BM_curl_loop(benchmark::State& state) {
    const std::vector<std::string> bodies = engine_bodies(static_cast<int>(state.range(0)));
    const std::string url = cloud().base_url() + "/api/sync/push";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    for (auto _ : state) {
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, 20000L);
        for (const std::string& body : bodies) {
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
            curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body.size()));
            long status = 0;
            if (curl_easy_perform(curl.get()) != CURLE_OK ||
                curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
                status >= 400) {
                state.SkipWithError("a libcurl request failed");
                break;
            }
        }
    }
    curl_slist_free_all(headers);
    cloud().take_bodies();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bodies.size()));
}

std::string pull_reply(int count) {
    orva::Json events = orva::Json::array();
    for (int i = 0; i < count; ++i) {
        events.push_back({{"event_id", "remote-" + std::to_string(i)},
                          {"event_type", "upsert"},
                          {"entity_type", "vault_page"},
                          {"entity_id", "p" + std::to_string(i)},
                          {"entity_version", 1},
                          {"payload_json", orva::json_text::column_text(page_payload(i))},
                          {"source_device_id", "other-device"},
                          {"parent_event_id", nullptr}});
    }
    return orva::json_text::column_text(orva::Json{{"events", events}});
}

void BM_sync_pull_apply(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    cloud().set_pull_reply(pull_reply(count));
    for (auto _ : state) {
        state.PauseTiming();
        const orva::SyncEngine engine = engine_for(workspace().fresh_config_dir());
        state.ResumeTiming();
        const orva::Json result =
            engine.pull_and_apply({.since_event_id = {}, .limit = count}).get();
        if (result["applied"] != count) {
            state.SkipWithError("not every event was applied");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_sync_push)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_curl_loop)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_sync_pull_apply)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_sync_pull_apply)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

namespace {

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return out + "'";
}

// The rows that the pull of `count` page events leaves, inserted as plainly as SQL allows.
void write_anchor_sql(int count, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    const std::string now = quoted(orva::Clock::system().utc_now());
    out << "BEGIN IMMEDIATE;\n";
    for (int i = 0; i < count; ++i) {
        const orva::Json payload = page_payload(i);
        const std::string id = quoted("p" + std::to_string(i));
        const std::string rel = quoted(payload["rel_path"].get<std::string>());
        out << "INSERT OR REPLACE INTO vault_pages (id, vault_id, address, page_type, title, "
               "rel_path, content, word_count, created_device_id, created_module_id, "
               "created_at, updated_device_id, updated_module_id, updated_at, version, "
               "sync_state, deleted) VALUES ("
            << id << ", 'v1', " << rel << ", 'concept', "
            << quoted(payload["title"].get<std::string>()) << ", " << rel << ", "
            << quoted(payload["content"].get<std::string>()) << ", 15, 'bench-device', 'sync', "
            << now << ", 'bench-device', 'sync', " << now << ", 1, 'synced', 0);\n"
            << "INSERT OR IGNORE INTO sync_events (user_id, event_type, entity_type, entity_id, "
               "payload_json, created_at, pushed, event_id, source_device_id, retry_count, "
               "applied, applied_at, entity_version) VALUES ('local', 'upsert', 'vault_page', "
            << id << ", " << quoted(orva::json_text::column_text(payload)) << ", " << now << ", 0, "
            << quoted("remote-" + std::to_string(i)) << ", 'other-device', 0, 1, " << now
            << ", 1);\n";
    }
    out << "COMMIT;\n";
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write-anchor-sql") == 0) {
        try {
            write_anchor_sql(std::stoi(argv[2]), argv[3]);
            return 0;
        } catch (const std::exception& e) {
            std::cerr << "sync_bench: " << e.what() << '\n';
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
