// Windows asks a console program to stop through console control events, not signals: the C
// runtime's SIGINT is one such event turned into a handler that resets itself after its first
// call, and SIGTERM never comes. The deferral is a console control handler instead. A held
// event waits in its handler (the system runs each in a thread of its own) until the last
// deferral ends, and then goes on to the handlers installed before, as if it had only just
// arrived: the process ends, or its own handler runs.

#include "orva_core/stop_signals.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace orva {
namespace {

std::once_flag handler_installed;
std::mutex deferral_mutex;
std::condition_variable deferrals_ended;
int deferral_depth = 0;
int waiting_events = 0;  // held events whose handler has not yet passed them on
std::atomic<bool> pending{false};

bool holds(DWORD event) {
    // Logoff and shutdown reach services, not console programs started by the user.
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT;
}

BOOL WINAPI hold_event(DWORD event) {
    if (!holds(event)) {
        return FALSE;
    }
    std::unique_lock lock(deferral_mutex);
    if (deferral_depth == 0) {
        return FALSE;  // the last deferral ended while the event was on its way
    }
    pending.store(true);
    ++waiting_events;
    deferrals_ended.wait(lock, [] { return deferral_depth == 0; });
    --waiting_events;
    deferrals_ended.notify_all();
    return FALSE;
}

}  // namespace

// The handler stays once installed and lets every event pass while no deferral lives: the
// system calls handlers under the lock that SetConsoleCtrlHandler takes, so removing it while
// it holds an event would wait for ever.
StopSignalDeferral::StopSignalDeferral() {
    std::call_once(handler_installed, [] { SetConsoleCtrlHandler(hold_event, TRUE); });
    const std::lock_guard lock(deferral_mutex);
    ++deferral_depth;
}

StopSignalDeferral::~StopSignalDeferral() {
    std::unique_lock lock(deferral_mutex);
    if (--deferral_depth > 0) {
        return;
    }
    deferrals_ended.notify_all();
    // Every held event is on its way to the earlier handlers before the code after the
    // deferral goes on, as a signal raised again is on POSIX systems.
    deferrals_ended.wait(lock, [] { return waiting_events == 0; });
    pending.store(false);
}

bool stop_requested() {
    return pending.load();
}

}  // namespace orva
