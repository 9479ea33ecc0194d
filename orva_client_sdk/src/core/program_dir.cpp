#include "core/program_dir.h"

#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>
#endif

namespace orva {

namespace {

// The running program's own file, or an empty path when the system will not say.
std::filesystem::path executable_path() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (size == 0) {
            return {};
        }
        if (size < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), size));
        }
        buffer.resize(buffer.size() * 2);  // truncated: the path is longer than the buffer
    }
#else
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
#endif
}

}  // namespace

std::filesystem::path program_dir() {
    const std::filesystem::path program = executable_path();
    return program.empty() ? std::filesystem::path() : program.parent_path();
}

}  // namespace orva
