#pragma once

// What file_facts records of a file, taken from what the system's stat gave: for callers that
// examine a file some other way (through its open folder).

#include <sys/stat.h>

#include <chrono>

#include "orva_core/file_facts.h"

namespace orva {

inline FileFacts file_facts_of(const struct stat& facts) {
    const timespec& time = facts.st_mtim;
    // Microseconds straight from the seconds: a nanosecond count overflows past 2262.
    const auto modified = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::seconds(time.tv_sec) +
        std::chrono::round<std::chrono::microseconds>(std::chrono::nanoseconds(time.tv_nsec)));
    return FileFacts{static_cast<std::uintmax_t>(facts.st_size), modified, S_ISREG(facts.st_mode)};
}

}  // namespace orva
