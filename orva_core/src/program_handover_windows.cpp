// The Windows side of handing a command over: Windows cannot replace a process, so the helper
// runs as a child on the same console and handles, and its exit code becomes this process's.

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "orva_core/command_line.h"
#include "orva_core/path_forms.h"
#include "orva_core/program_handover.h"

namespace orva {

namespace {

BOOL WINAPI keep_waiting(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// A job that ends its processes when its last handle closes, which is when this process ends;
// null where the system gives none (the helper then outlives a killed parent).
HANDLE helper_job() {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) {
        return nullptr;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

}  // namespace

void hand_over_to(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {paths::utf8(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::wstring line = command_line::windows_command_line(argv);
    // Ctrl+C reaches every process on the console: the helper stops on it, this one keeps
    // waiting. A handler routine, unlike ignoring the event, is not inherited by the helper.
    SetConsoleCtrlHandler(keep_waiting, TRUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION helper{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &helper)) {
        const DWORD error = GetLastError();
        SetConsoleCtrlHandler(keep_waiting, FALSE);
        throw std::runtime_error("cannot start " + paths::utf8(program) + ": " +
                                 std::system_category().message(static_cast<int>(error)));
    }
    // The helper ends with this process, also when this one is killed.
    const HANDLE job = helper_job();
    if (job != nullptr) {
        AssignProcessToJobObject(job, helper.hProcess);
    }
    ResumeThread(helper.hThread);
    WaitForSingleObject(helper.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(helper.hProcess, &code);
    std::exit(static_cast<int>(code));
}

}  // namespace orva
