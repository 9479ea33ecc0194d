// The wiki graph and the timeline over generated vaults of 1,000 and 10,000 pages of about
// 10 KB each (10 and 100 MB), each page linking about twenty others.
// bench/vault_graph_compare.sh puts `grep -o '\[\[[^]]*\]\]' -r` over the same files beside it.
//
// VAULT_BENCH_DIR names a folder for the vaults, which are kept there for the next run;
// without it they go to a temporary folder that is removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "orva_client_sdk/vault/vault_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr int folders = 100;
constexpr int page_bytes = 10'000;
constexpr int words_between_links = 80;

const char* const words[] = {"vault", "note",    "context", "design",  "module", "sync",
                             "page",  "history", "backup",  "project", "idea",   "review"};

std::string page_name(int page) {
    char name[48];
    std::snprintf(name, sizeof name, "wiki/topic_%02d/page_%05d", page % folders, page);
    return name;
}

// One page: a heading, then prose with a wiki link after every few dozen words.
std::string page_text(int page, int pages) {
    std::string text = "# Page " + std::to_string(page) + "\n\n";
    unsigned state = static_cast<unsigned>(page) * 2654435761u + 1;
    int word = 0;
    while (text.size() < page_bytes) {
        state = state * 1103515245u + 12345u;
        if (++word % words_between_links == 0) {
            text += "[[" + page_name(static_cast<int>((state >> 8) % pages)) + "]] ";
        } else {
            text += words[(state >> 16) % 12];
            text += (word % 14 == 0) ? ".\n" : " ";
        }
    }
    return text + "\n";
}

void ensure_vault(const fs::path& root, int pages) {
    if (fs::exists(root / ".complete")) {
        return;
    }
    std::cerr << "generating " << pages << " pages in " << root.string() << " ...\n";
    fs::remove_all(root);
    for (int folder = 0; folder < folders; ++folder) {
        char name[32];
        std::snprintf(name, sizeof name, "topic_%02d", folder);
        fs::create_directories(root / "wiki" / name);
    }
    for (int page = 0; page < pages; ++page) {
        std::ofstream(root / (page_name(page) + ".md"), std::ios::binary) << page_text(page, pages);
    }
    std::ofstream(root / ".complete") << "done\n";
}

void graph(benchmark::State& state, const fs::path& root) {
    std::size_t edges = 0;
    for (auto _ : state) {
        orva::Json result = orva::VaultManager::wiki_graph(root);
        edges = result["edges"].size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["edges"] = static_cast<double>(edges);
}

void timeline(benchmark::State& state, const fs::path& root) {
    for (auto _ : state) {
        orva::Json result = orva::VaultManager::timeline_events(root);
        benchmark::DoNotOptimize(result);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const char* given = std::getenv("VAULT_BENCH_DIR");
    const bool keep = given != nullptr && given[0] != '\0';
    const fs::path base =
        keep ? fs::path(given)
             : fs::temp_directory_path() / ("vault-graph-bench-" + std::to_string(::getpid()));
    for (const int pages : {1000, 10000}) {
        const fs::path root = base / ("pages_" + std::to_string(pages));
        ensure_vault(root, pages);
        const std::string suffix = "/" + std::to_string(pages) + "_pages";
        benchmark::RegisterBenchmark(("vault/wiki_graph" + suffix).c_str(), graph, root)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("vault/timeline_events" + suffix).c_str(), timeline, root)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!keep) {
        fs::remove_all(base);
    }
    return 0;
}
