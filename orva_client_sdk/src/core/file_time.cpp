/*
 * Reads a file's modification time rounded to microseconds, by the standard library on Windows and
 * by stat elsewhere. Both ways report errors through fail, which puts the path into the message.
 */
#include "core/file_time.h"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "orva_client_sdk/core/path_forms.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orva::file_time {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& why) {
    throw std::runtime_error("cannot read the modification time of " + paths::utf8(path) + ": " +
                             why);
}

}  // namespace

#ifdef _WIN32

timestamp::Micros modified(const std::filesystem::path& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) {
        fail(path, error.message());
    }
    // The file clock may count from another epoch, so the time is moved to the system clock first.
    return std::chrono::round<std::chrono::microseconds>(std::chrono::file_clock::to_sys(time));
}

#else

timestamp::Micros modified(const std::filesystem::path& path) {
    struct stat facts {};
    if (::stat(path.c_str(), &facts) != 0) {
        fail(path, std::error_code(errno, std::generic_category()).message());
    }
#ifdef __APPLE__
    const timespec& time = facts.st_mtimespec;
#else
    const timespec& time = facts.st_mtim;
#endif
    // Only the part below a second is rounded: 5 s and 1,500,700 ns give 5,000,000 + 1,501
    // microseconds. A part that rounds up to a full second carries over in the sum.
    return timestamp::Micros(
        std::chrono::seconds(time.tv_sec) +
        std::chrono::round<std::chrono::microseconds>(std::chrono::nanoseconds(time.tv_nsec)));
}

#endif

}  // namespace orva::file_time
