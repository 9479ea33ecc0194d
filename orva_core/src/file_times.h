#pragma once

// A file's access and modification times, to carry from one file to another unchanged.

#include <cstdint>
#include <filesystem>

namespace orva::file_times {

// Seconds and nanoseconds since 1970-01-01 UTC; the platform's own precision is kept
// (nanoseconds on POSIX systems, 100-nanosecond steps on Windows).
struct Stamp {
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
};

struct Times {
    Stamp accessed;
    Stamp modified;
};

// The times of `path`. Throws std::runtime_error naming the path when they cannot be read.
Times read(const std::filesystem::path& path);

// Sets the times of `path`. Throws std::runtime_error naming the path when they cannot be set.
void write(const std::filesystem::path& path, const Times& times);

}  // namespace orva::file_times
