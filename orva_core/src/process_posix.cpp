// The POSIX side of the process runner; process_windows.cpp holds the Windows side.

#include "orva_core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "orva_core/text_file.h"

extern char** environ;

namespace orva::process {
namespace {

using Clock = std::chrono::steady_clock;

std::string describe(const std::vector<std::string>& argv, const Options& options) {
    std::string text = "'" + argv.front() + "'";
    if (options.working_dir) {
        text += " in " + options.working_dir->string();
    }
    return text;
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

// Close-on-exec on both ends, so no other child started meanwhile inherits them; the spawn's
// dup2 gives the child its own copy without the flag.
Pipe make_pipe() {
    int fds[2];
#ifdef __linux__
    const int rc = ::pipe2(fds, O_CLOEXEC);
#else
    const int rc = ::pipe(fds);
    if (rc == 0) {
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    }
#endif
    if (rc != 0) {
        throw ProcessError(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    return {Fd(fds[0]), Fd(fds[1])};
}

// A started child; killed with its process group and reaped unless waited for.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (!reaped_) {
            kill_and_reap();
        }
    }

    void kill_and_reap() {
        ::kill(-pid_, SIGKILL);  // the group, for the grandchildren holding our pipes
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }

    // The wait status once the child has ended; nothing while it runs.
    std::optional<int> try_wait() {
        int status = 0;
        pid_t rc;
        do {
            rc = ::waitpid(pid_, &status, WNOHANG);
        } while (rc < 0 && errno == EINTR);
        if (rc == 0) {
            return std::nullopt;
        }
        reaped_ = true;
        return rc == pid_ ? status : -1;
    }

private:
    pid_t pid_;
    bool reaped_ = false;
};

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attr);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
};

pid_t spawn(const std::vector<std::string>& argv, const Options& options, int out_fd, int err_fd) {
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.actions, out_fd, 1);
    if (err_fd >= 0) {
        posix_spawn_file_actions_adddup2(&setup.actions, err_fd, 2);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
    }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Descriptors opened without close-on-exec elsewhere in this process (std::fstream's
    // files, for one) would otherwise reach the child and everything it leaves running.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
#endif
    if (options.working_dir) {
        posix_spawn_file_actions_addchdir_np(&setup.actions, options.working_dir->c_str());
    }
    // Its own process group, so that a time-out ends everything it started. Signals start
    // from their defaults: a parent that ignores SIGPIPE must not pass that on.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setflags(
        &setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&setup.attr, 0);
    posix_spawnattr_setsigdefault(&setup.attr, &defaults);
    posix_spawnattr_setsigmask(&setup.attr, &empty);

    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // glibc reports a failed exec (a missing program) here rather than as exit status 127.
    const int rc = ::posix_spawnp(&pid, argv.front().c_str(), &setup.actions, &setup.attr,
                                  args.data(), environ);
    if (rc != 0) {
        throw ProcessError("cannot start " + describe(argv, options) + ": " + std::strerror(rc));
    }
    return pid;
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 1 << 30)));
}

[[noreturn]] void time_out(Child& child, const std::vector<std::string>& argv,
                           const Options& options) {
    child.kill_and_reap();
    throw ProcessTimeout(describe(argv, options) + " did not finish within " +
                         std::to_string(options.timeout.count()) + " ms and was killed");
}

// Reads both pipes as they fill, so a child blocked writing one of them never waits on us.
// Returns false when the deadline passed first.
bool drain(Fd& out, Fd& err, std::string& out_text, std::string& err_text,
           Clock::time_point deadline) {
    char buffer[65536];
    while (out.get() >= 0 || err.get() >= 0) {
        const int wait_ms = remaining_ms(deadline);
        if (wait_ms == 0) {
            return false;
        }
        pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, wait_ms);
        if (ready < 0 && errno != EINTR) {
            throw ProcessError(std::string("cannot wait for a child's output: ") +
                               std::strerror(errno));
        }
        Fd* sources[2] = {&out, &err};
        std::string* sinks[2] = {&out_text, &err_text};
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                sources[i]->reset();
            }
        }
    }
    return true;
}

// The child closed its output; it has usually exited, but may still be finishing.
std::optional<int> wait_until(Child& child, Clock::time_point deadline) {
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (auto status = child.try_wait()) {
            return status;
        }
        if (Clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - Clock::now()));
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

std::string as_text(const std::string& bytes) {
    return text_file::normalize_newlines(text_file::decode_lossy(bytes));
}

}  // namespace

Result run(const std::vector<std::string>& argv, const Options& options) {
    if (argv.empty() || argv.front().empty()) {
        throw ProcessError("cannot start a process without a program name");
    }
    const auto deadline = Clock::now() + options.timeout;
    Pipe out = make_pipe();
    Pipe err;
    if (options.capture_stderr) {
        err = make_pipe();
    }
    Child child(spawn(argv, options, out.write.get(), err.write.get()));
    out.write.reset();  // else our own copy keeps the pipe from ever reaching its end
    err.write.reset();

    std::string out_bytes;
    std::string err_bytes;
    if (!drain(out.read, err.read, out_bytes, err_bytes, deadline)) {
        time_out(child, argv, options);
    }
    const std::optional<int> status = wait_until(child, deadline);
    if (!status) {
        time_out(child, argv, options);
    }
    Result result;
    result.exit_code = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    result.output = as_text(out_bytes);
    result.error_output = as_text(err_bytes);
    return result;
}

}  // namespace orva::process
