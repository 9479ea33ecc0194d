#include "summit_module/file_facts.h"

#include <chrono>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace summit_module {

#ifdef _WIN32

std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || std::filesystem::is_directory(status)) {
        return std::nullopt;
    }
    const bool regular = std::filesystem::is_regular_file(status);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    if (error) {
        return std::nullopt;
    }
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return FileFacts{
        size,
        std::chrono::round<std::chrono::microseconds>(std::chrono::file_clock::to_sys(modified)),
        regular};
}

#else

// One stat instead of the two that separate size and time queries would cost: the scan
// examines every file it records.
std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0 || S_ISDIR(facts.st_mode)) {
        return std::nullopt;
    }
#ifdef __APPLE__
    const timespec& time = facts.st_mtimespec;
#else
    const timespec& time = facts.st_mtim;
#endif
    // Microseconds straight from the seconds: a nanosecond count overflows past 2262.
    const auto modified = std::chrono::sys_time<std::chrono::microseconds>(
        std::chrono::seconds(time.tv_sec) +
        std::chrono::round<std::chrono::microseconds>(std::chrono::nanoseconds(time.tv_nsec)));
    return FileFacts{static_cast<std::uintmax_t>(facts.st_size), modified, S_ISREG(facts.st_mode)};
}

#endif

}  // namespace summit_module
