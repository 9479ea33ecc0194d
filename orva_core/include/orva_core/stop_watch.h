#pragma once

// For a program that serves until it is asked to stop: the request to stop (SIGINT or
// SIGTERM; on Windows Ctrl+C, Ctrl+Break or the console closing) calls a function of ours on
// a thread of its own, where it may do anything, instead of ending the process in a signal
// handler, where almost nothing is safe.

#include <functional>
#include <memory>

namespace orva {

class StopWatch {
public:
    // Calls `stop` at most once, when the process is asked to stop. Build it before the
    // program starts other threads: on POSIX systems the signals are blocked in this thread
    // and so in every thread started after it.
    explicit StopWatch(std::function<void()> stop);
    // Ends the watch without calling `stop`; the signals' earlier handling returns.
    ~StopWatch();
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace orva
