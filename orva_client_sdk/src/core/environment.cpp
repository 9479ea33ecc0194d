/*
 * Reads one environment variable, with a separate body for Windows and for other systems. A
 * variable that is not set gives nullopt.
 */
#include "orva_client_sdk/core/environment.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>

#include <string_view>
#endif

namespace orva::environment {

#ifdef _WIN32

// The wide environment holds the real text; the narrow one is lossy outside the code page.
std::optional<std::string> get(const char* name) {
    // A length of -1 makes the count include the terminating zero: the name "AB" gives 3.
    const int name_size = MultiByteToWideChar(CP_UTF8, 0, name, -1, nullptr, 0);
    std::wstring wide_name(static_cast<std::size_t>(name_size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, name, -1, wide_name.data(), name_size);
    const wchar_t* value = _wgetenv(wide_name.c_str());
    if (value == nullptr)
        return std::nullopt;
    // The first call only measures: "abc" gives 4, the second call fills 4 bytes and the resize
    // leaves 3. A size of 0 still allocates one byte, so the subtraction cannot wrap.
    const int size = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value, -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

#else

std::optional<std::string> get(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    // Copied, because the pointer leads into the environment, which a later change may overwrite.
    return std::string(value);
}

#endif

}  // namespace orva::environment
