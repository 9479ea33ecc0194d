// The project scan on a large generated tree: 200,000 files in folders nested ten levels deep,
// beside a tree that holds only the part the scan may see (the same folders and files down to
// the depth limit, nothing further). Equal times show that the scan does not grow with what
// lies below its limit. bench/project_scan_compare.sh runs it after the whole-command
// comparisons.
//
// PROJECT_SCAN_BENCH_DIR names a folder for the trees, which are kept there for the next run;
// without it they go to a temporary folder that is removed afterwards.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "summit_module/project_scanner.h"

namespace {

namespace fs = std::filesystem;

constexpr int tree_levels = 10;       // folder levels below the project folder
constexpr int fan_out = 2;            // sub-folders of each folder above the last level
constexpr int files_per_folder = 98;  // in every folder above the last level
constexpr int total_files = 200000;   // the deepest folders share what remains
constexpr int scan_depth = 4;         // the scanner's default depth limit
constexpr int leaf_folders = 1 << tree_levels;
constexpr int inner_folders = leaf_folders - 1;
constexpr int leaf_files_base = (total_files - inner_folders * files_per_folder) / leaf_folders;
constexpr int leaf_files_extra = (total_files - inner_folders * files_per_folder) % leaf_folders;

// Large enough that the file limit never ends the walk: every file above the depth limit is
// recorded, so the work is the whole visible part of the tree.
constexpr int unlimited_files = 10'000'000;

void write_files(const fs::path& folder, int count) {
    static const char* const extensions[] = {".txt", ".cpp", ".png", ".bin"};
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%03d%s", i, extensions[i % 4]);
        std::ofstream out(folder / name, std::ios::binary);
        if (i % 4 < 2) {
            out << "int value = " << i << "; // a line for the preview\n";
        }
    }
}

class TreeWriter {
public:
    explicit TreeWriter(int last_level) : last_level_(last_level) {}

    // The folder at `level`, its files and, above the last level, its sub-folders. Below
    // `last_level_` folders are created empty, so that the folders the scan lists hold the
    // same entries in both trees.
    void folder(const fs::path& path, int level) {
        fs::create_directories(path);
        if (level > last_level_) {
            return;
        }
        if (level == tree_levels) {
            write_files(path, leaf_files_base + (leaf_index_++ < leaf_files_extra ? 1 : 0));
            return;
        }
        write_files(path, files_per_folder);
        for (int child = 0; child < fan_out; ++child) {
            folder(path / ("d" + std::to_string(child)), level + 1);
        }
    }

private:
    int last_level_;
    int leaf_index_ = 0;
};

void ensure_trees(const fs::path& root) {
    if (fs::exists(root / ".complete")) {
        return;
    }
    std::cerr << "generating the trees in " << root.string() << " ...\n";
    fs::remove_all(root / "deep");
    fs::remove_all(root / "visible_only");
    TreeWriter(tree_levels).folder(root / "deep", 0);
    TreeWriter(scan_depth).folder(root / "visible_only", 0);
    std::ofstream(root / ".complete") << "done\n";
}

void scan(benchmark::State& state, const fs::path& project, int max_files) {
    const std::string path = project.string();
    std::int64_t files = 0;
    for (auto _ : state) {
        orva::Json record = summit_module::collect_project_context(
            path, {.max_files = max_files, .max_depth = scan_depth});
        files = record["total_files"].get<std::int64_t>();
        benchmark::DoNotOptimize(record);
    }
    state.counters["files_recorded"] = static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const char* given = std::getenv("PROJECT_SCAN_BENCH_DIR");
    const bool keep = given != nullptr && given[0] != '\0';
    const fs::path root =
        keep ? fs::path(given)
             : fs::temp_directory_path() / ("project-scan-bench-" + std::to_string(::getpid()));
    ensure_trees(root);

    benchmark::RegisterBenchmark("scan/deep_tree", scan, root / "deep", unlimited_files)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scan/visible_only_tree", scan, root / "visible_only",
                                 unlimited_files)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("scan/deep_tree_default_80_files", scan, root / "deep", 80)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!keep) {
        fs::remove_all(root);
    }
    return 0;
}
