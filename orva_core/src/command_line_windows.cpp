#include "orva_core/command_line.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "orva_core/wide_text.h"

namespace orva::command_line {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);  // no better text to be had
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(wide_text::to_utf8(std::wstring_view(wide[i])));
    }
    LocalFree(wide);
    return arguments;
}

void use_utf8_console() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace orva::command_line
