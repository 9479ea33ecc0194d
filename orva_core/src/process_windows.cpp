// The Windows side of the process runner; process_posix.cpp holds the POSIX side.

#include "orva_core/process.h"

#include <windows.h>

#include <algorithm>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

#include "orva_core/command_line.h"
#include "orva_core/environment.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "orva_core/text_file.h"
#include "orva_core/wide_text.h"

namespace orva::process {
namespace {

using Clock = std::chrono::steady_clock;

// Sole owner of a Win32 handle: a move empties the source, so no handle is closed twice. Both
// nullptr and INVALID_HANDLE_VALUE count as nothing to close, because CreateFileW reports failure
// with the latter and CreateJobObjectW with the former.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        // The source is emptied before reset runs, so a handle moved onto itself is kept, not
        // closed.
        reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    ~Handle() { reset(); }
    HANDLE get() const { return handle_; }
    void reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

std::string describe(const std::vector<std::string>& argv, const Options& options) {
    std::string text = "'" + argv.front() + "'";
    if (options.working_dir) {
        text += " in " + paths::utf8(*options.working_dir);
    }
    return text;
}

std::string error_text(DWORD code) {
    return std::system_category().message(int(code));
}

// Our end is not inheritable; the child's end is, but only through the explicit handle list.
void make_pipe(Handle& read, Handle& write) {
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE r = nullptr;
    HANDLE w = nullptr;
    if (!CreatePipe(&r, &w, &security, 0)) {
        throw ProcessError("cannot create a pipe: " + error_text(GetLastError()));
    }
    read.reset(r);
    write.reset(w);
    SetHandleInformation(r, HANDLE_FLAG_INHERIT, 0);
}

Handle open_null(DWORD access) {
    // Inheritable, because a handle named in the child's handle list must be. As standard input,
    // NUL gives the child end of file at once.
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return Handle(CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security,
                              OPEN_EXISTING, 0, nullptr));
}

std::string read_all(HANDLE pipe) {
    std::string bytes;
    char buffer[65536];
    DWORD n = 0;
    // Once every write end is closed and the pipe is empty, ReadFile fails with a broken pipe;
    // that is the normal way out of this loop.
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) {
        bytes.append(buffer, n);
    }
    return bytes;
}

std::string as_text(const std::string& bytes) {
    // Decoding waits for the complete output, so a character split between two reads is whole
    // again by now.
    return text_file::normalize_newlines(text_file::decode_lossy(bytes));
}

bool is_file(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file a program's name stands for, found as the name is or with ".exe" or ".com" added
// (an extensionless file is no program on Windows); empty when there is none.
std::filesystem::path program_file(const std::filesystem::path& name) {
    // Suffixes are appended, not swapped in: "git" tries "git.exe", then "git.com", while
    // "python3.11" counts as having an extension and is tried as it is, then as "python3.11.exe".
    for (const wchar_t* suffix : {L"", L".exe", L".com"}) {
        if (*suffix == L'\0' && !name.has_extension()) {
            continue;
        }
        std::filesystem::path candidate = name;
        candidate += suffix;
        if (is_file(candidate)) {
            return candidate;
        }
    }
    return {};
}

// The program argv[0] names. A bare name is looked up in the folders of PATH alone: left to
// itself, CreateProcessW would look in our own folder, the current folder (a project's,
// perhaps, with programs of its own) and the system's folders first.
std::filesystem::path program_path(const std::vector<std::string>& argv, const Options& options) {
    const std::filesystem::path name(wide_text::to_wide(argv.front()));
    // Any name with a folder or drive skips PATH. A relative one such as "tools\gen" is checked
    // against this process's current folder, not options.working_dir.
    if (name.has_parent_path() || name.has_root_name()) {
        const std::filesystem::path found = program_file(name);
        return found.empty() ? name : found;  // CreateProcessW then says what is wrong
    }
    const std::string path = environment::get("PATH").value_or("");
    // With ';' as the separator, "C:\a;;D:\b" (size 10) gives the ranges 0-4, 5-5 and 6-10; start
    // then becomes 11 and the loop ends. The min turns npos into the size for the last entry.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end =
            std::min(path.find(platform::path_list_separator, start), path.size());
        std::string folder = path.substr(start, end - start);
        start = end + 1;
        folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
        // An empty entry joined with the name would be a relative path and so search the current
        // folder.
        if (folder.empty()) {
            continue;
        }
        const std::filesystem::path found =
            program_file(std::filesystem::path(wide_text::to_wide(folder)) / name);
        if (!found.empty()) {
            return found;
        }
    }
    throw ProcessError("cannot start " + describe(argv, options) + ": no such program on PATH");
}

DWORD remaining_ms(Clock::time_point deadline) {
    // Rounding up makes 0.3 ms left wait 1 ms instead of 0. A passed deadline becomes 0, and the
    // upper bound stays below INFINITE, which would wait forever.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<DWORD>(std::clamp<long long>(left.count(), 0, 0x7fffffff));
}

}  // namespace

// Starts the child suspended, puts it in a job and lets it run while reader threads collect its
// output. One deadline, set before the pipes are made, covers both the child's exit and the end of
// its output.
Result run(const std::vector<std::string>& argv, const Options& options) {
    if (argv.empty() || argv.front().empty()) {
        throw ProcessError("cannot start a process without a program name");
    }
    const auto deadline = Clock::now() + options.timeout;
    // Declared before the futures, so destroyed after them: the destructor of a std::async future
    // waits for its thread, which reads through these handles.
    Handle out_read, out_write, err_read, err_write;
    make_pipe(out_read, out_write);
    if (options.capture_stderr) {
        make_pipe(err_read, err_write);
    } else {
        err_write = open_null(GENERIC_WRITE);
    }
    Handle in = open_null(GENERIC_READ);

    // Only these three handles reach the child, whatever else is inheritable in this process.
    HANDLE inherited[] = {in.get(), out_write.get(), err_write.get()};
    SIZE_T size = 0;
    // This first call is expected to fail; it only reports the size the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    // The list keeps a pointer to `inherited` instead of copying it, so the array must live until
    // the list is deleted.
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                   sizeof inherited, nullptr, nullptr)) {
        throw ProcessError("cannot prepare " + describe(argv, options) + ": " +
                           error_text(GetLastError()));
    }
    STARTUPINFOEXW startup{};
    // The size of the extended structure, which with EXTENDED_STARTUPINFO_PRESENT makes
    // CreateProcessW read lpAttributeList.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in.get();
    startup.StartupInfo.hStdOutput = out_write.get();
    startup.StartupInfo.hStdError = err_write.get();
    startup.lpAttributeList = attributes;

    const std::wstring program = program_path(argv, options).wstring();
    // Not const, because CreateProcessW may write into the command line buffer.
    std::wstring line = command_line::windows_command_line(argv);
    std::wstring dir = options.working_dir ? options.working_dir->wstring() : std::wstring();
    PROCESS_INFORMATION info{};
    const BOOL started =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &startup.StartupInfo, &info);
    // Saved at once, since the calls that follow may overwrite the thread's last error.
    const DWORD start_error = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    if (!started) {
        throw ProcessError("cannot start " + describe(argv, options) + ": " +
                           error_text(start_error));
    }
    Handle process(info.hProcess);
    Handle thread(info.hThread);

    // A job, so that a time-out ends the child and everything it started.
    Handle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    // Closing the job's last handle kills what is still in it, so processes the child leaves in
    // the job end when this function returns, after a normal finish too.
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    // Must come before ResumeThread: a process the child started earlier would be outside the job
    // and outlive a time-out.
    AssignProcessToJobObject(job.get(), process.get());
    ResumeThread(thread.get());
    out_write.reset();  // else our copies keep the pipes from ever reaching their end
    err_write.reset();
    in.reset();

    // A thread per pipe, so that a child blocked writing one of them never waits on us.
    auto out_bytes = std::async(std::launch::async, read_all, out_read.get());
    std::future<std::string> err_bytes;
    if (options.capture_stderr) {
        err_bytes = std::async(std::launch::async, read_all, err_read.get());
    }
    // The child's exit is not enough: a grandchild holding the output pipe keeps read_all waiting.
    // With a 5000 ms timeout, a child that exits after 2000 ms but leaves such a process behind
    // still times out at 5000.
    const bool finished =
        WaitForSingleObject(process.get(), remaining_ms(deadline)) == WAIT_OBJECT_0 &&
        out_bytes.wait_until(deadline) == std::future_status::ready &&
        (!err_bytes.valid() || err_bytes.wait_until(deadline) == std::future_status::ready);
    if (!finished) {
        // Ending the job also closes its processes' pipe ends, which lets the readers finish; they
        // are waited for before the exception leaves.
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        out_bytes.wait();
        if (err_bytes.valid()) {
            err_bytes.wait();
        }
        throw ProcessTimeout(describe(argv, options) + " did not finish within " +
                             std::to_string(options.timeout.count()) + " ms and was killed");
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    Result result;
    // Codes above 0x7fffffff turn negative: 0xC0000005, an access violation, becomes -1073741819.
    result.exit_code = static_cast<int>(code);
    result.output = as_text(out_bytes.get());
    if (err_bytes.valid()) {
        result.error_output = as_text(err_bytes.get());
    }
    return result;
}

}  // namespace orva::process
