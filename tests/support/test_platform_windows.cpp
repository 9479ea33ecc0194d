#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>

#include "orva_core/wide_text.h"
#include "tests/support/test_platform.h"

namespace orva::test {

// The system's environment block is what the SDK reads and what started programs inherit; it
// alone can hold an empty value. The C runtime's copy follows where it can (it has no empty
// values), for the libraries that read that one.
void set_environment(const std::string& name, const std::optional<std::string>& value) {
    const std::wstring wide_name = wide_text::to_wide(name);
    const std::wstring wide_value = value ? wide_text::to_wide(*value) : std::wstring();
    _wputenv_s(wide_name.c_str(), wide_value.c_str());
    SetEnvironmentVariableW(wide_name.c_str(), value ? wide_value.c_str() : nullptr);
}

bool permission_bits_bind_this_user() {
    return false;
}

std::string user_database_home() {
    return "";
}

bool make_fifo(const std::filesystem::path&) {
    return false;  // Windows' named pipes live in their own name space, not in folders
}

// The runner's job object ends what a child started; nothing is left to reap on Windows.
bool no_child_left() {
    return true;
}

bool process_ends(unsigned long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return true;  // gone already
    }
    const bool ended = WaitForSingleObject(process, 2000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::optional<bool> child_sees_an_inheritable_handle(const std::filesystem::path&) {
    return std::nullopt;
}

void binary_standard_streams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace orva::test
