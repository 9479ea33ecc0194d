#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "orva_core/command_line.h"
#include "tests/support/stoppable_process.h"

namespace orva::test {
namespace {

// What TerminateProcess leaves as the exit code.
constexpr UINT killed_code = 0xDEAD;

// How a program ends that lets `stop` take its course: Windows' default handling of Ctrl+C
// exits with STATUS_CONTROL_C_EXIT, wine's with 0.
bool ended_as(DWORD code, Stop stop) {
    if (stop == Stop::kill) {
        return code == killed_code;
    }
    return code == static_cast<DWORD>(STATUS_CONTROL_C_EXIT) || code == 0;
}

}  // namespace

struct StoppableProcess::State {
    PROCESS_INFORMATION process{};
    std::optional<DWORD> end_within(std::chrono::milliseconds time);
};

// Nothing sends SIGTERM on Windows: Ctrl+C on the program's console is the request to stop.
std::vector<Stop> stops_of_this_system() {
    return {Stop::interrupt, Stop::kill};
}

StoppableProcess::StoppableProcess(const std::vector<std::string>& argv,
                                   const std::filesystem::path& output)
    : state_(std::make_unique<State>()) {
    std::wstring line = command_line::windows_command_line(argv);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE file = INVALID_HANDLE_VALUE;
    if (!output.empty()) {
        SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
        file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = INVALID_HANDLE_VALUE;
        startup.hStdOutput = file;
        startup.hStdError = file;
    }
    // A console of its own, which the test joins to send Ctrl+C to it alone. (A process group
    // of its own would do for Ctrl+Break, which wine does not deliver to one.)
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, file != INVALID_HANDLE_VALUE,
                        CREATE_NEW_CONSOLE, nullptr, nullptr, &startup, &state_->process)) {
        state_->process = {};
    }
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

StoppableProcess::~StoppableProcess() {
    if (state_->process.hProcess != nullptr) {
        TerminateProcess(state_->process.hProcess, killed_code);
        WaitForSingleObject(state_->process.hProcess, INFINITE);
        CloseHandle(state_->process.hProcess);
        CloseHandle(state_->process.hThread);
    }
}

bool StoppableProcess::started() const {
    return state_->process.hProcess != nullptr;
}

bool StoppableProcess::running() {
    return started() && WaitForSingleObject(state_->process.hProcess, 0) == WAIT_TIMEOUT;
}

void StoppableProcess::send(Stop stop) {
    if (stop == Stop::kill) {
        TerminateProcess(state_->process.hProcess, killed_code);
        return;
    }
    // Ctrl+C goes to every process on a console: this one joins the program's console,
    // ignoring the event itself, sends it, and leaves again.
    FreeConsole();
    if (AttachConsole(state_->process.dwProcessId)) {
        SetConsoleCtrlHandler(nullptr, TRUE);
        GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
        FreeConsole();
    }
}

// The exit code of the program once it ends within `time`, and the handles given back.
std::optional<DWORD> StoppableProcess::State::end_within(std::chrono::milliseconds time) {
    if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(time.count())) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    process = {};
    return code;
}

bool StoppableProcess::ends_as(Stop stop) {
    const std::optional<DWORD> code = state_->end_within(std::chrono::seconds(10));
    return code && ended_as(*code, stop);
}

std::optional<int> StoppableProcess::exit_code_within(std::chrono::milliseconds time) {
    const std::optional<DWORD> code = state_->end_within(time);
    if (!code || *code == killed_code) {
        return std::nullopt;
    }
    return static_cast<int>(*code);
}

}  // namespace orva::test
