// Reading text: the editor and the vault tools pass whole files (up to about 20 MB) through
// these functions, so each must stay one linear pass.

#include <benchmark/benchmark.h>

#include <string>

#include "orva_core/json_text.h"
#include "orva_core/text_file.h"
#include "orva_core/unicode.h"

namespace {

constexpr std::size_t file_size = 20 << 20;

// Source-like text: mostly ASCII, some multi-byte letters, CR LF line ends.
std::string sample_text(std::string_view extra = "") {
    // The line is 50 bytes long, with one two-byte and one three-byte letter, so a pass over it
    // meets multi-byte sequences as well as ASCII.
    const std::string line = "    auto r\xc3\xa9sultat = compute(\xe2\x82\xac, value);  // ok\r\n";
    std::string text;
    text.reserve(file_size + line.size());
    // The size is tested before each append, so the text ends after a complete round, just past
    // the target: with no extra, 419,431 rounds give 20,971,550 bytes.
    while (text.size() < file_size) {
        text += line;
        text += extra;
    }
    return text;
}

// The caller builds the input once, before the timed loop, so the figures cover only the function;
// DoNotOptimize keeps its unused result from being optimised away.
void run(benchmark::State& state, const std::string& input, auto function) {
    for (auto _ : state)
        benchmark::DoNotOptimize(function(input));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void BM_decode_lossy_valid(benchmark::State& state) {
    run(state, sample_text(), orva::text_file::decode_lossy);
}

void BM_decode_lossy_invalid(benchmark::State& state) {
    // After every line come a byte that UTF-8 never allows and a three-byte sequence cut short
    // after two, so the decoder meets errors throughout the text.
    run(state, sample_text("\xff\xe2\x82"), orva::text_file::decode_lossy);
}

void BM_is_valid_utf8(benchmark::State& state) {
    run(state, sample_text(), orva::text_file::is_valid_utf8);
}

void BM_normalize_newlines(benchmark::State& state) {
    run(state, sample_text(), orva::text_file::normalize_newlines);
}

void BM_split_lines(benchmark::State& state) {
    run(state, sample_text(), orva::unicode::split_lines);
}

void BM_length(benchmark::State& state) {
    run(state, sample_text(), orva::unicode::length);
}

// This one times serialising a JSON value, so it bypasses run() and reports no byte rate.
void BM_column_text(benchmark::State& state) {
    orva::Json value = orva::Json::array();
    for (int i = 0; i < 100000; ++i)
        value.push_back({{"id", i}, {"name", "n\xc3\xa9"}});
    for (auto _ : state)
        benchmark::DoNotOptimize(orva::json_text::column_text(value));
}

}  // namespace

BENCHMARK(BM_decode_lossy_valid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_lossy_invalid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_is_valid_utf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_normalize_newlines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_split_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_length)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_column_text)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
