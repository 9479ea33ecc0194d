#include "orva_core/environment.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "orva_core/wide_text.h"

namespace orva::environment {

// The system's environment block holds the real text, and alone tells an empty value from an
// unset one (the C runtime's copy drops empty values); the narrow forms are lossy outside the
// code page.
std::optional<std::string> get(const char* name) {
    const std::wstring wide_name = wide_text::to_wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD size = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                   static_cast<DWORD>(value.size()));
        if (size == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::string();
        }
        if (size < value.size()) {
            value.resize(size);
            return wide_text::to_utf8(value);
        }
        value.resize(size);  // too small: size counts the closing zero too
    }
}

}  // namespace orva::environment
