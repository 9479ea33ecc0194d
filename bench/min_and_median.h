#pragma once

// Five runs of a benchmark, reported by the fastest and the median of them: the figures the
// README gives for the editor's benchmarks.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace quillbox::bench {

inline double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// For Benchmark::Apply: five repetitions in milliseconds, reported as their minimum and median
// (and mean and spread) only.
inline void min_and_median_of_five(benchmark::internal::Benchmark* run) {
    run->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true);
}

}  // namespace quillbox::bench
