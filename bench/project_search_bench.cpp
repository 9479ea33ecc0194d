// The editor's project search over a tree, as its pane runs it: every matching line of every
// file that git does not ignore (a plain walk outside a repository), binary and over-large
// files skipped. The compare script times `grep -rn` and `git grep -n` on the same trees.
//
//   PROJECT_SEARCH_ROOT=DIR PROJECT_SEARCH_QUERY=WORD project_search_bench
//   project_search_bench --make-tree=DIR   writes a tree of 200,000 small source files, and exits

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/project_search.h"

namespace fs = std::filesystem;

namespace {

// 200,000 files of about 300 bytes in 2,000 folders, ten levels deep at most; one line in
// fifty holds the word "needle".
void make_tree(const fs::path& root) {
    for (int folder = 0; folder < 2000; ++folder) {
        fs::path dir = root;
        for (int level = 0; level <= folder % 10; ++level) {
            dir /= "d" + std::to_string((folder + level) % 7);
        }
        dir /= "f" + std::to_string(folder);
        fs::create_directories(dir);
        for (int file = 0; file < 100; ++file) {
            std::ofstream out(dir / ("src" + std::to_string(file) + ".c"), std::ios::binary);
            for (int line = 0; line < 10; ++line) {
                const int n = folder * 1000 + file * 10 + line;
                out << "int value_" << n << " = compute(" << line << ");"
                    << (n % 50 == 0 ? " // needle\n" : "\n");
            }
        }
    }
}

void BM_search_project(benchmark::State& state) {
    const char* root = std::getenv("PROJECT_SEARCH_ROOT");
    const char* query = std::getenv("PROJECT_SEARCH_QUERY");
    if (root == nullptr || query == nullptr) {
        state.SkipWithError("set PROJECT_SEARCH_ROOT and PROJECT_SEARCH_QUERY");
        return;
    }
    const quillbox::TextMatcher matcher(query, {});
    std::atomic<bool> cancel{false};
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        quillbox::search_project(
            root, matcher, [&](quillbox::ProjectMatch) { ++lines; }, cancel);
    }
    state.counters["matching_lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_search_project)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing alone (`git ls-files`, or the walk outside a repository): the share of the
// search that comes before any file is read.
void BM_list_project_files(benchmark::State& state) {
    const char* root = std::getenv("PROJECT_SEARCH_ROOT");
    if (root == nullptr) {
        state.SkipWithError("set PROJECT_SEARCH_ROOT");
        return;
    }
    std::size_t files = 0;
    for (auto _ : state) {
        files = quillbox::project_files(root).size();
    }
    state.SetLabel(std::to_string(files) + " files");  // the CSV report takes one set of counters
}
BENCHMARK(BM_list_project_files)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--make-tree=", 12) == 0) {
            make_tree(argv[i] + 12);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
