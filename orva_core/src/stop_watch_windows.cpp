#include "orva_core/stop_watch.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace orva {
namespace {

// The console calls its handlers on a thread of its own; one watch at a time is enough for
// a program that serves until it is stopped.
std::mutex watch_mutex;
std::function<void()>* watched_stop = nullptr;
std::atomic<bool> stop_called{false};

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_SHUTDOWN_EVENT: {
            const std::lock_guard lock(watch_mutex);
            if (watched_stop != nullptr && !stop_called.exchange(true)) {
                (*watched_stop)();
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

struct StopWatch::State {
    std::function<void()> stop;
};

StopWatch::StopWatch(std::function<void()> stop) : state_(std::make_unique<State>()) {
    state_->stop = std::move(stop);
    {
        const std::lock_guard lock(watch_mutex);
        watched_stop = &state_->stop;
        stop_called.store(false);
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

StopWatch::~StopWatch() {
    SetConsoleCtrlHandler(on_console_event, FALSE);
    const std::lock_guard lock(watch_mutex);
    watched_stop = nullptr;
}

}  // namespace orva
