/*
 * Asks Windows for the running program's path, doubling the buffer until it fits; an empty path
 * means failure.
 */
#include "orva_core/executable_path.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

namespace orva {

std::filesystem::path executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (size == 0) {
            return {};
        }
        // When the path fits, the size leaves out the closing zero, so one equal to the buffer's
        // length cannot be a fit.
        if (size < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), size));
        }
        buffer.resize(buffer.size() * 2);  // truncated: the path is longer than the buffer
    }
}

}  // namespace orva
