#include "orva_core/file_facts.h"

#include <sys/stat.h>

#include <chrono>

namespace orva {

// One stat instead of the two that separate size and time queries would cost: the scan
// examines every file it records.
std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
        return std::nullopt;
    }
    const timespec& time = facts.st_mtim;
    // Microseconds straight from the seconds: a nanosecond count overflows past 2262.
    const auto modified = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::seconds(time.tv_sec) +
        std::chrono::round<std::chrono::microseconds>(std::chrono::nanoseconds(time.tv_nsec)));
    return FileFacts{static_cast<std::uintmax_t>(facts.st_size), modified, S_ISREG(facts.st_mode)};
}

}  // namespace orva
