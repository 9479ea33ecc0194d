/*
 * Starts a program with posix_spawn and follows it through waitpid, polling so that a wait can
 * have a time limit. State holds the process id and the last wait status. The id is -1 when the
 * start failed, and again once ends_as() or exit_code_within() has collected the program's end.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "tests/support/stoppable_process.h"

extern char** environ;

namespace orva::test {
namespace {

using namespace std::chrono_literals;

int signal_of(Stop stop) {
    switch (stop) {
        case Stop::interrupt:
            return SIGINT;
        case Stop::terminate:
            return SIGTERM;
        case Stop::kill:
            return SIGKILL;
    }
    return SIGKILL;
}

}  // namespace

struct StoppableProcess::State {
    pid_t pid = -1;
    int status = 0;
};

std::vector<Stop> stops_of_this_system() {
    return {Stop::interrupt, Stop::terminate, Stop::kill};
}

StoppableProcess::StoppableProcess(const std::vector<std::string>& args,
                                   const std::filesystem::path& output)
    : state_(std::make_unique<State>()) {
    // posix_spawn takes pointers to mutable characters, so they point into this copy, which must
    // not change until the call is over.
    std::vector<std::string> argv = args;
    std::vector<char*> pointers;
    for (std::string& arg : argv) {
        pointers.push_back(arg.data());
    }
    pointers.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the set of signals given above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Comes after the open, since actions run in order. Sharing one open file gives both
        // streams a common offset, so neither overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (posix_spawn(&state_->pid, pointers[0], &actions, &attributes, pointers.data(), environ) !=
        0) {
        state_->pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

StoppableProcess::~StoppableProcess() {
    if (state_->pid > 0) {
        ::kill(state_->pid, SIGKILL);
        // Collects the killed program, which would otherwise stay behind as a zombie.
        waitpid(state_->pid, nullptr, 0);
    }
}

bool StoppableProcess::started() const {
    return state_->pid > 0;
}

bool StoppableProcess::running() {
    // With WNOHANG, waitpid returns 0 while the child has not ended yet.
    return state_->pid > 0 && waitpid(state_->pid, &state_->status, WNOHANG) == 0;
}

void StoppableProcess::send(Stop stop) {
    ::kill(state_->pid, signal_of(stop));
}

bool StoppableProcess::ends_as(Stop stop) {
    for (auto waited = 0ms; waited < 10s; waited += 10ms) {
        if (waitpid(state_->pid, &state_->status, WNOHANG) == state_->pid) {
            // The id is free for reuse once collected; forgetting it keeps the destructor from
            // killing an unrelated process.
            state_->pid = -1;
            // A program that catches the signal and exits by itself gives false, whatever its exit
            // code.
            return WIFSIGNALED(state_->status) && WTERMSIG(state_->status) == signal_of(stop);
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

std::optional<int> StoppableProcess::exit_code_within(std::chrono::milliseconds time) {
    // Counts sleeps, not clock time: 25 ms means polls at 0, 10 and 20 ms. A time of zero returns
    // std::nullopt without polling.
    for (auto waited = 0ms; waited < time; waited += 10ms) {
        if (waitpid(state_->pid, &state_->status, WNOHANG) == state_->pid) {
            state_->pid = -1;
            if (!WIFEXITED(state_->status)) {
                return std::nullopt;
            }
            return WEXITSTATUS(state_->status);
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

}  // namespace orva::test
