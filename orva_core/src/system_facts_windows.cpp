#include "orva_core/system_facts.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "orva_core/environment.h"
#include "orva_core/path_forms.h"
#include "orva_core/wide_text.h"

namespace orva::system_facts {

namespace {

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
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // GetProcAddress hands out every function under one type; the detour through
    // void (*)() is the cast that says so without a warning.
    FARPROC found = ntdll != nullptr ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    auto get_version = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void (*)()>(found));
    if (get_version == nullptr) {
        throw std::runtime_error("RtlGetVersion is not available in ntdll.dll");
    }
    RTL_OSVERSIONINFOW info{};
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
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    if (count == 0) {
        throw last_error("GetActiveProcessorCount");
    }
    return static_cast<unsigned>(count);
}

std::filesystem::path home_directory() {
    if (auto profile = environment::get_non_empty("USERPROFILE")) {
        return paths::from_utf8(*profile);
    }
    auto drive = environment::get_non_empty("HOMEDRIVE");
    auto home = environment::get_non_empty("HOMEPATH");
    if (drive && home) {
        return paths::from_utf8(*drive + *home);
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

bool file_is_writable(const std::filesystem::path& file) {
    // The read-only attribute is what stops a write here; the access bits always say yes.
    const DWORD attributes = GetFileAttributesW(file.wstring().c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0 &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::pair<std::string, std::string>> environment_variables() {
    std::vector<std::pair<std::string, std::string>> variables;
    LPWCH block = GetEnvironmentStringsW();
    if (block == nullptr) {
        return variables;
    }
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::wstring_view text(entry);
        entry += text.size() + 1;
        // Entries such as "=C:=C:\work" keep the shell's per-drive folders; they are not
        // variables.
        const auto equals = text.find(L'=', 1);
        if (text.front() == L'=' || equals == std::wstring_view::npos) {
            continue;
        }
        variables.emplace_back(wide_text::to_utf8(text.substr(0, equals)),
                               wide_text::to_utf8(text.substr(equals + 1)));
    }
    FreeEnvironmentStringsW(block);
    return variables;
}

}  // namespace orva::system_facts
