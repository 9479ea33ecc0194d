// One folder may be written in many letter cases on Windows ("z:\TMP\p", "Z:\tmp\p"); the
// ids derived from a path must not depend on the spelling, so paths take the form the file
// system gives for an open handle: each component in its real case, junctions resolved.

#include "path_settled.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace orva::paths {
namespace {

// "\\?\C:\x" is "C:\x", "\\?\UNC\server\share" is "\\server\share".
std::wstring without_long_prefix(std::wstring text) {
    constexpr std::wstring_view long_prefix = L"\\\\?\\";
    constexpr std::wstring_view unc = L"UNC\\";
    if (!text.starts_with(long_prefix)) {
        return text;
    }
    text.erase(0, long_prefix.size());
    if (text.starts_with(unc)) {
        text.replace(0, unc.size(), L"\\\\");
    }
    return text;
}

}  // namespace

std::optional<fs::path> spelled_by_system(const fs::path& path) {
    // No access is asked for: the handle only names the file, so files that others hold
    // open, and folders (with the backup flag), open too.
    HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::wstring text(MAX_PATH, L'\0');
    DWORD size = 0;
    for (;;) {
        size = GetFinalPathNameByHandleW(handle, text.data(), static_cast<DWORD>(text.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size < text.size()) {
            break;
        }
        text.resize(size + 1);  // too small: size is the length needed
    }
    CloseHandle(handle);
    if (size == 0) {
        return std::nullopt;
    }
    text.resize(size);
    return fs::path(without_long_prefix(std::move(text)));
}

fs::path settled(const fs::path& resolved) {
    fs::path existing = resolved.lexically_normal();
    fs::path rest;
    std::error_code error;
    while (existing.has_relative_path() && !fs::exists(existing, error)) {
        rest = rest.empty() ? existing.filename() : existing.filename() / rest;
        existing = existing.parent_path();
    }
    const std::optional<fs::path> spelled = spelled_by_system(existing);
    fs::path result = spelled ? *spelled : existing;
    if (!rest.empty()) {
        result /= rest;
    }
    return result.lexically_normal();
}

}  // namespace orva::paths
