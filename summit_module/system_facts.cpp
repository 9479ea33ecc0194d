/*
 * Answers questions about the machine and the user through one set of functions with a Windows and
 * a POSIX body each, chosen at compile time. Nothing is cached, so each call asks the system or
 * the environment again. Version, memory, processor count and home folder throw std::runtime_error
 * when the system gives no answer, whereas a failed writability test is simply false and a missing
 * user name is empty text.
 */
#include "summit_module/system_facts.h"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "orva_client_sdk/core/environment.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/text_file.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// POSIX leaves the declaration of this variable to the program, and it must stand outside the
// namespace to name the C library's own.
extern char** environ;
#endif

namespace summit_module::system_facts {

namespace {

// Treats a variable set to nothing as unset, so that callers move on to their next source: an
// empty USERNAME with USER=ana gives "ana".
std::optional<std::string> non_empty_variable(const char* name) {
    auto value = orva::environment::get(name);
    if (value && !value->empty()) {
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::string user_name() {
    auto name = non_empty_variable("USERNAME");
    if (!name) {
        name = orva::environment::get("USER");
    }
    return orva::text_file::decode_lossy(name.value_or(""));
}

#ifdef _WIN32

namespace {

// Converts in two calls, the first only to measure. The explicit length keeps a terminating null
// out of the result, and lets `wide` be a slice of a longer text. Empty input returns early
// because WideCharToMultiByte reports a length of 0 as an error.
std::string narrow(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// Must be called straight after the failed call, since later system calls may overwrite the
// thread's error code.
std::runtime_error last_error(const char* what) {
    return std::runtime_error(std::string(what) + " failed: " +
                              std::system_category().message(static_cast<int>(GetLastError())));
}

}  // namespace

std::string os_name() {
    return "Windows";
}

std::string os_version() {
    // GetVersionEx answers what the program's manifest claims; RtlGetVersion tells the truth.
    using RtlGetVersionFunction = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    // This lookup takes no reference on the module, so there is nothing to release; ntdll.dll is
    // loaded in every Windows process.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get_version =
        ntdll != nullptr
            ? reinterpret_cast<RtlGetVersionFunction>(GetProcAddress(ntdll, "RtlGetVersion"))
            : nullptr;
    if (get_version == nullptr) {
        throw std::runtime_error("RtlGetVersion is not available in ntdll.dll");
    }
    RTL_OSVERSIONINFOW info{};
    // The system reads this size to learn which form of the structure it was given, so it has to
    // be set before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    if (get_version(&info) != 0) {
        throw std::runtime_error("RtlGetVersion failed");
    }
    return std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
           std::to_string(info.dwBuildNumber);
}

std::uint64_t total_memory_bytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) {
        throw last_error("GlobalMemoryStatusEx");
    }
    return status.ullTotalPhys;
}

unsigned logical_processor_count() {
    // Counting over all groups matters on large machines, as one processor group holds at most 64
    // logical processors.
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (count == 0) {
        throw last_error("GetActiveProcessorCount");
    }
    return static_cast<unsigned>(count);
}

std::filesystem::path home_directory() {
    if (auto profile = non_empty_variable("USERPROFILE")) {
        return orva::paths::from_utf8(*profile);
    }
    // HOMEPATH has no drive of its own, so both parts are needed: "C:" and "\Users\ana" make
    // "C:\Users\ana".
    auto drive = non_empty_variable("HOMEDRIVE");
    auto home = non_empty_variable("HOMEPATH");
    if (drive && home) {
        return orva::paths::from_utf8(*drive + *home);
    }
    throw std::runtime_error("neither USERPROFILE nor HOMEDRIVE and HOMEPATH are set");
}

bool folder_is_writable(const std::filesystem::path& folder) {
    // Access bits say little on Windows (every folder reports writable), so create and
    // drop a scratch file instead; it is deleted by the system when its handle closes.
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return false;
    }
    // The process id keeps two processes probing the same folder apart, and CREATE_NEW refuses a
    // name that already exists, so no existing file is opened and then deleted on close.
    const std::wstring probe =
        (folder / (L".orva-write-test-" + std::to_wstring(GetCurrentProcessId()) + L".tmp"))
            .wstring();
    HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(handle);
    return true;
}

std::vector<std::pair<std::string, std::string>> environment_variables() {
    std::vector<std::pair<std::string, std::string>> variables;
    LPWCH block = GetEnvironmentStringsW();
    if (block == nullptr) {
        return variables;
    }
    // The block is a run of null-terminated entries closed by an empty one, hence the step of
    // length plus one and the stop at a null.
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::wstring_view text(entry);
        entry += text.size() + 1;
        // Entries such as "=C:=C:\work" keep the shell's per-drive folders; they are not
        // variables.
        const auto equals = text.find(L'=', 1);
        if (text.front() == L'=' || equals == std::wstring_view::npos) {
            continue;
        }
        // Only the first equals sign after the name splits the entry, so "A=b=c" gives A the value
        // "b=c".
        variables.emplace_back(narrow(text.substr(0, equals)), narrow(text.substr(equals + 1)));
    }
    // The views above point into this block; it can go only now that the names and values have
    // been copied out.
    FreeEnvironmentStringsW(block);
    return variables;
}

#else

namespace {

utsname uname_or_throw() {
    utsname names{};
    if (::uname(&names) != 0) {
        throw std::runtime_error(std::string("uname failed: ") + std::strerror(errno));
    }
    return names;
}

}  // namespace

std::string os_name() {
    return uname_or_throw().sysname;
}

// This is the kernel's release, not the version of the distribution.
std::string os_version() {
    return uname_or_throw().release;
}

std::uint64_t total_memory_bytes() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        throw std::runtime_error(std::string("sysinfo failed: ") + std::strerror(errno));
    }
    // `totalram` counts units of `mem_unit` bytes. Widening before the multiplication matters
    // where unsigned long has 32 bits: 1048576 units of 4096 bytes are 4 GiB, which would wrap to
    // 0.
    return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
}

unsigned logical_processor_count() {
    // Counts the processors now online; sysconf answers -1 on failure, which the test below
    // catches.
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (count < 1) {
        throw std::runtime_error("sysconf(_SC_NPROCESSORS_ONLN) gave no processor count");
    }
    return static_cast<unsigned>(count);
}

std::filesystem::path home_directory() {
    if (auto home = non_empty_variable("HOME")) {
        return orva::paths::from_utf8(*home);
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with `found` still null means that the user has no entry, so both are checked.
    // `pw_dir` points into `buffer`, and the returned path copies it before the buffer is freed.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
    throw std::runtime_error("HOME is not set and the user database names no home folder");
}

bool folder_is_writable(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return false;
    }
    // Asks about permission without creating anything; access judges by the real user id, not the
    // effective one.
    return ::access(folder.c_str(), W_OK) == 0;
}

std::vector<std::pair<std::string, std::string>> environment_variables() {
    std::vector<std::pair<std::string, std::string>> variables;
    // `environ` itself can be null, for instance after clearenv, so it is tested as well as the
    // entry that ends the list.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        variables.emplace_back(orva::text_file::decode_lossy(text.substr(0, equals)),
                               orva::text_file::decode_lossy(text.substr(equals + 1)));
    }
    return variables;
}

#endif

}  // namespace summit_module::system_facts
