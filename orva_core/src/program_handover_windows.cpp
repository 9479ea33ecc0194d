// The Windows side of handing a command over: Windows cannot replace a process, so the helper
// runs as a child on the same console and handles, and its exit code becomes this process's.

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "orva_core/path_forms.h"
#include "orva_core/program_handover.h"
#include "orva_core/wide_text.h"

namespace orva {

namespace {

// A word as the C runtime's argument parser reads it back: in quotes, with the backslashes
// before a quote doubled and the quote escaped.
std::wstring quoted(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

void hand_over_to(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::wstring> words = {quoted(program.wstring())};
    for (const std::string& argument : arguments) {
        words.push_back(quoted(wide_text::to_wide(argument)));
    }
    std::vector<const wchar_t*> argv;
    for (const std::wstring& word : words) {
        argv.push_back(word.c_str());
    }
    argv.push_back(nullptr);
    // Ctrl+C reaches every process on the console: the helper stops on it, this one waits.
    SetConsoleCtrlHandler(nullptr, TRUE);
    const intptr_t code = _wspawnv(_P_WAIT, program.c_str(), argv.data());
    if (code == -1) {
        const int error = errno;
        SetConsoleCtrlHandler(nullptr, FALSE);
        throw std::runtime_error("cannot start " + paths::utf8(program) + ": " +
                                 std::strerror(error));
    }
    std::exit(static_cast<int>(code));
}

}  // namespace orva
