// The diff preview: a file on disk against the editor's text, both source-like, differing in
// one line of every hundred, spread evenly. Time and peak memory should grow linearly with the
// size.
//
//   editor_diff_bench --write-inputs=DIR   writes DIR/old_N.txt and DIR/new_N.txt for 100,000
//                                          and 1,000,000 lines, for GNU diff, and exits
//   editor_diff_bench --preview OLD NEW    writes the preview of NEW (as the editor's text)
//                                          against the file OLD to standard output: the whole
//                                          process, set beside a whole `diff -u`

#include <benchmark/benchmark.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "app/core/diff_preview.h"
#include "app/core/unified_diff.h"
#include "orva_core/text_file.h"

// Live and peak heap bytes, for the memory figure (counted where the C library tells the size
// of a block; elsewhere the figure stays 0).
namespace {
std::atomic<long long> live_bytes{0};
std::atomic<long long> peak_bytes{0};

long long block_size(void* p) {
#ifdef __GLIBC__
    return static_cast<long long>(malloc_usable_size(p));
#else
    (void)p;
    return 0;
#endif
}

void* counted_alloc(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    long long now = live_bytes += block_size(p);
    long long peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void counted_free(void* p) {
    if (p == nullptr)
        return;
    live_bytes -= block_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return counted_alloc(size);
}
void* operator new[](std::size_t size) {
    return counted_alloc(size);
}
void operator delete(void* p) noexcept {
    counted_free(p);
}
void operator delete[](void* p) noexcept {
    counted_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    counted_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    counted_free(p);
}

namespace {

constexpr int MAIN_LINES = 100000;
constexpr int LARGE_LINES = 1000000;
// One changed line in this many, whatever the size.
constexpr int CHANGE_EVERY = 100;

std::string source_line(int i) {
    return "    auto value_" + std::to_string(i) + " = compute(alpha, beta + " +
           std::to_string(i % 97) + ");  // step " + std::to_string(i % 13) + "\n";
}

// The text on disk, and the editor's text with one line in CHANGE_EVERY replaced.
std::string old_text(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += source_line(i);
    return text;
}

std::string new_text(int lines) {
    const int step = CHANGE_EVERY;
    std::string text;
    for (int i = 0; i < lines; ++i) {
        text +=
            i % step == step / 2 ? "    changed_" + std::to_string(i) + "();\n" : source_line(i);
    }
    return text;
}

std::filesystem::path input_dir() {
    auto dir = std::filesystem::temp_directory_path() / "editor_diff_bench";
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_preview_diff(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const auto file = input_dir() / ("old_" + std::to_string(lines) + ".txt");
    orva::text_file::write_bytes(file, old_text(lines));
    const std::string editor_text = new_text(lines);
    std::size_t diff_size = 0;
    for (auto _ : state) {
        std::string diff = quillbox::preview_diff_text(file, editor_text);
        diff_size = diff.size();
        benchmark::DoNotOptimize(diff);
    }
    long long before = live_bytes.load();
    peak_bytes = before;
    benchmark::DoNotOptimize(quillbox::preview_diff_text(file, editor_text));
    state.counters["peak_MB"] = static_cast<double>(peak_bytes.load() - before) / 1e6;
    state.counters["lines"] = lines;
    state.counters["diff_KB"] = static_cast<double>(diff_size) / 1e3;
    std::filesystem::remove(file);
}
BENCHMARK(BM_preview_diff)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(MAIN_LINES)
    ->Arg(200000)
    ->Arg(400000)
    ->Arg(LARGE_LINES)
    ->Unit(benchmark::kMillisecond);

// The diff alone, on texts already in memory.
void BM_unified_diff(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const std::string before = old_text(lines);
    const std::string after = new_text(lines);
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillbox::unified_diff(before, after, "a", "b"));
    }
}
BENCHMARK(BM_unified_diff)->Arg(MAIN_LINES)->Arg(LARGE_LINES)->Unit(benchmark::kMillisecond);

int write_inputs(std::string_view dir) {
    std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder);
    for (int lines : {MAIN_LINES, LARGE_LINES}) {
        const std::string size = std::to_string(lines);
        orva::text_file::write_bytes(folder / ("old_" + size + ".txt"), old_text(lines));
        orva::text_file::write_bytes(folder / ("new_" + size + ".txt"), new_text(lines));
    }
    return 0;
}

// What the editor does for the preview, as a program of its own: reads the editor's text,
// compares it with the file and writes the diff.
int write_preview(const char* old_file, const char* new_file) {
    const std::string editor_text = orva::text_file::read_text(new_file);
    const std::string diff = quillbox::preview_diff_text(old_file, editor_text);
    return std::fwrite(diff.data(), 1, diff.size(), stdout) == diff.size() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view flag = "--write-inputs=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(flag)) {
        return write_inputs(std::string_view(argv[1]).substr(flag.size()));
    }
    if (argc == 4 && std::string_view(argv[1]) == "--preview") {
        return write_preview(argv[2], argv[3]);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
