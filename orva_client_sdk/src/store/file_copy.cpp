/*
 * Copies a file and gives the copy the access and modification times of the source. The times are
 * held in a platform-specific FileTimes, read before the copy and written after it, with Win32
 * handles on Windows and stat and utimensat elsewhere. A failure at any step throws, and a copy
 * already made stays in place.
 */
#include "store/file_copy.h"

#include <stdexcept>
#include <string>

#include "orva_client_sdk/core/path_forms.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace orva {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error("cannot " + what + " the file times of " + paths::utf8(path));
}

#ifdef _WIN32
struct FileTimes {
    FILETIME accessed{};
    FILETIME written{};
};

FileTimes read_times(const std::filesystem::path& path) {
    FileTimes times;
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null. The result is kept in a flag
    // so that the handle is closed before fail throws. The creation time is passed as null and so
    // is not carried over.
    const bool ok =
        file != INVALID_HANDLE_VALUE && GetFileTime(file, nullptr, &times.accessed, &times.written);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!ok) {
        fail("read", path);
    }
    return times;
}

void write_times(const std::filesystem::path& path, const FileTimes& times) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool ok =
        file != INVALID_HANDLE_VALUE && SetFileTime(file, nullptr, &times.accessed, &times.written);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (!ok) {
        fail("set", path);
    }
}
#else
struct FileTimes {
    struct timespec values[2];  // access, modification: the order utimensat takes
};

FileTimes read_times(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        fail("read", path);
    }
    return FileTimes{{info.st_atim, info.st_mtim}};
}

void write_times(const std::filesystem::path& path, const FileTimes& times) {
    // The zero flag follows symbolic links, as stat does in read_times, so both work on the file a
    // link points to.
    if (::utimensat(AT_FDCWD, path.c_str(), times.values, 0) != 0) {
        fail("set", path);
    }
}
#endif

}  // namespace

void copy_file_keeping_times(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Read the times first: copying reads the file and may itself touch its access time.
    const FileTimes times = read_times(from);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    // This must come after the copy, because writing the contents gives `to` a new modification
    // time.
    write_times(to, times);
}

}  // namespace orva
