// "Go to file" on a project of 100,000 files: filtering every name once per keystroke while a
// path is typed letter by letter (goal: under 16 ms at the median), and listing the project's
// files, which runs on a background thread.

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/file_filter.h"
#include "app/core/project_file_names.h"
#include "bench/min_and_median.h"

namespace fs = std::filesystem;

namespace {

constexpr int FILES = 100'000;

// 100,000 paths as a source tree names them: a few levels of folders, then a file.
const std::vector<std::string>& names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        made.reserve(FILES);
        for (int i = 0; i < FILES; ++i) {
            made.push_back("src/module_" + std::to_string(i % 97) + "/part_" +
                           std::to_string(i % 13) + "/widget_" + std::to_string(i) + ".cpp");
        }
        return made;
    }();
    return all;
}

// Each keystroke of "modpartwid42" filters the whole list anew, as the dialog does.
void BM_filter_per_keystroke(benchmark::State& state) {
    const std::string typed = "modpartwid42";
    const std::string pattern = typed.substr(0, static_cast<std::size_t>(state.range(0)));
    std::size_t total = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillbox::matching_names(names(), pattern, 200, total));
    }
    state.counters["matches"] = static_cast<double>(total);
}
BENCHMARK(BM_filter_per_keystroke)
    ->DenseRange(1, 12)
    ->Apply(quillbox::bench::min_and_median_of_five);

void BM_list_project_files(benchmark::State& state) {
    const fs::path project =
        fs::temp_directory_path() / ("quillbox_go_to_file_bench_" + std::to_string(::getpid()));
    for (int i = 0; i < FILES; ++i) {
        const fs::path folder = project / ("module_" + std::to_string(i % 100));
        if (i < 100) {
            fs::create_directories(folder);
        }
        std::ofstream(folder / ("widget_" + std::to_string(i) + ".cpp"));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillbox::project_file_names(project));
    }
    fs::remove_all(project);
}
BENCHMARK(BM_list_project_files)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
