// MinGW's std::filesystem::last_write_time keeps whole seconds only: the times come from the
// system's own calls, in its 100-nanosecond steps.

#include "orva_core/file_facts.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>

namespace orva {
namespace {

// FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
constexpr std::int64_t micros_1601_to_1970 = 11'644'473'600'000'000;

timestamp::Micros micros_of(const FILETIME& time) {
    const auto steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // Rounded to the nearest microsecond, as on the other systems.
    const std::int64_t micros = (steps + 5) / 10 - micros_1601_to_1970;
    return timestamp::Micros(std::chrono::microseconds(micros));
}

std::uintmax_t size_of(DWORD high, DWORD low) {
    return (static_cast<std::uintmax_t>(high) << 32) | low;
}

// What a link names: the file behind it, opened as the POSIX stat() follows links.
std::optional<FileFacts> facts_behind_link(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileFacts{size_of(info.nFileSizeHigh, info.nFileSizeLow),
                     micros_of(info.ftLastWriteTime), true};
}

}  // namespace

std::optional<FileFacts> file_facts(const std::filesystem::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return facts_behind_link(path);
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return FileFacts{size_of(data.nFileSizeHigh, data.nFileSizeLow),
                     micros_of(data.ftLastWriteTime), true};
}

}  // namespace orva
