/*
 * Reads and sets a file's times through stat and utimensat. The two conversions carry seconds and
 * nanoseconds over separately, so a time read from one file is passed on to another without
 * rounding. When the system refuses, fail throws with the path.
 */
#include "file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "orva_core/path_forms.h"

namespace orva::file_times {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " the file times of " + paths::utf8(path));
}

Stamp stamp_of(const timespec& time) {
    return Stamp{static_cast<std::int64_t>(time.tv_sec), static_cast<std::int64_t>(time.tv_nsec)};
}

timespec timespec_of(const Stamp& stamp) {
    timespec time{};
    time.tv_sec = static_cast<time_t>(stamp.seconds);
    time.tv_nsec = static_cast<long>(stamp.nanoseconds);
    return time;
}

}  // namespace

Times read(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        fail("read", path);
    }
    return Times{stamp_of(info.st_atim), stamp_of(info.st_mtim)};
}

void write(const std::filesystem::path& path, const Times& times) {
    // Access, modification: the order utimensat takes.
    const timespec values[2] = {timespec_of(times.accessed), timespec_of(times.modified)};
    // The zero flags make utimensat follow a link, as stat does in read, so both act on the file
    // behind it.
    if (::utimensat(AT_FDCWD, path.c_str(), values, 0) != 0) {
        fail("set", path);
    }
}

}  // namespace orva::file_times
