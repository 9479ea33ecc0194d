/*
 * Builds one UTF-16 command line from UTF-8 arguments, and splits this process's own line back
 * into UTF-8 arguments. Both directions follow the rules of CommandLineToArgvW, which is why the
 * quoting must treat backslashes and quotes exactly as it does.
 */
#include "orva_core/command_line.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "orva_core/wide_text.h"

namespace orva::command_line {

namespace {

// Quoted so that the child's C runtime (CommandLineToArgvW rules) splits it back into argv.
void append_quoted(std::wstring& line, const std::wstring& arg) {
    // An empty argument is quoted as well, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (auto it = arg.begin();; ++it) {
        size_t backslashes = 0;
        while (it != arg.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == arg.end()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            // Each backslash is doubled and one more escapes the quote, so one backslash before a
            // quote becomes three. Before other characters backslashes stay as they are.
            line.append(backslashes * 2 + 1, L'\\');
        } else {
            line.append(backslashes, L'\\');
        }
        line += *it;
    }
    line += L'"';
}

}  // namespace

std::wstring windows_command_line(const std::vector<std::string>& argv) {
    std::wstring line;
    for (const auto& arg : argv) {
        if (!line.empty()) {
            line += L' ';
        }
        append_quoted(line, wide_text::to_wide(arg));
    }
    return line;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    // The process's UTF-16 line is used because argv has been through the code page and may have
    // lost characters.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);  // no better text to be had
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(wide_text::to_utf8(std::wstring_view(wide[i])));
    }
    // One block holds the pointers and the strings, so it is freed only after the last conversion.
    LocalFree(wide);
    return arguments;
}

void use_utf8_console() {
    SetConsoleOutputCP(CP_UTF8);
}

}  // namespace orva::command_line
