/*
 * Reads and sets a file's times through a handle opened for its attributes alone. The conversions
 * move between Windows' count of 100-nanosecond steps from 1601 and a Stamp's seconds and
 * nanoseconds from 1970. Both directions close the handle before checking the outcome, so a
 * failure throws without leaking it.
 */
#include "file_times.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdexcept>
#include <string>

#include "orva_core/path_forms.h"

namespace orva::file_times {

namespace {

// FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
constexpr std::int64_t steps_per_second = 10'000'000;
constexpr std::int64_t seconds_1601_to_1970 = 11'644'473'600;

// Times are read and set beside other programs that hold the file open; folders need the
// backup flag to be opened at all.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " the file times of " + paths::utf8(path));
}

// Splits the step count into whole seconds and a rest: 116444736000000005 steps are 11644473600
// seconds and 5 steps, which gives a Stamp of 0 seconds and 500 nanoseconds.
Stamp stamp_of(const FILETIME& time) {
    const auto steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return Stamp{steps / steps_per_second - seconds_1601_to_1970, (steps % steps_per_second) * 100};
}

// Reverses stamp_of. The division by 100 drops nanoseconds below one step, so 550 becomes 5 steps.
FILETIME filetime_of(const Stamp& stamp) {
    const auto steps = static_cast<std::uint64_t>(
        (stamp.seconds + seconds_1601_to_1970) * steps_per_second + stamp.nanoseconds / 100);
    FILETIME time{};
    time.dwLowDateTime = static_cast<DWORD>(steps & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(steps >> 32);
    return time;
}

}  // namespace

Times read(const std::filesystem::path& path) {
    FILETIME accessed{};
    FILETIME written{};
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, share_all, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null; the && then skips
    // GetFileTime.
    const bool ok = file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, &accessed, &written);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!ok) {
        fail("read", path);
    }
    return Times{stamp_of(accessed), stamp_of(written)};
}

void write(const std::filesystem::path& path, const Times& times) {
    const FILETIME accessed = filetime_of(times.accessed);
    const FILETIME written = filetime_of(times.modified);
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, share_all, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // The null stands for the creation time, which stays as it is.
    const bool ok = file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &accessed, &written);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!ok) {
        fail("set", path);
    }
}

}  // namespace orva::file_times
