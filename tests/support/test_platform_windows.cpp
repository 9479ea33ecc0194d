#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <stdexcept>

#include "orva_core/path_forms.h"
#include "orva_core/wide_text.h"
#include "tests/support/test_platform.h"

namespace orva::test {

// The system's environment block is what the SDK reads and what started programs inherit; it
// alone can hold an empty value. The C runtime's copy follows where it can (it has no empty
// values), for the libraries that read that one.
void set_environment(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_name = wide_text::to_wide(name);
    const std::wstring wide_value = value ? wide_text::to_wide(*value) : std::wstring();
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
    SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
}

bool permission_bits_bind_this_user() {
    return false;
}

std::string user_database_home() {
    return "";
}

namespace {

// FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
constexpr std::int64_t steps_1601_to_1970 = 116'444'736'000'000'000;

HANDLE open_times(const std::filesystem::path& path, DWORD access) {
    HANDLE file =
        CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot open the times of " + paths::utf8(path));
    }
    return file;
}

}  // namespace

std::chrono::file_clock::time_point modified(const std::filesystem::path& path) {
    HANDLE file = open_times(path, FILE_READ_ATTRIBUTES);
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    const auto steps = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    const std::chrono::sys_time<std::chrono::nanoseconds> sys{
        std::chrono::nanoseconds((steps - steps_1601_to_1970) * 100)};
    return std::chrono::file_clock::from_sys(sys);
}

void set_modified(const std::filesystem::path& path, std::chrono::file_clock::time_point time) {
    const auto since_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::file_clock::to_sys(time).time_since_epoch());
    const auto steps = static_cast<std::uint64_t>(since_1970.count() / 100 + steps_1601_to_1970);
    const FILETIME written{static_cast<DWORD>(steps & 0xFFFFFFFFu),
                           static_cast<DWORD>(steps >> 32)};
    HANDLE file = open_times(path, FILE_WRITE_ATTRIBUTES);
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

bool make_fifo(const std::filesystem::path&) {
    return false;  // Windows' named pipes live in their own name space, not in folders
}

// The runner's job object ends what a child started; nothing is left to reap on Windows.
bool no_child_left() {
    return true;
}

bool process_ends(unsigned long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return true;  // gone already
    }
    const bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::optional<bool> child_sees_an_inheritable_handle(const std::filesystem::path&) {
    return std::nullopt;
}

void binary_standard_streams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace orva::test
