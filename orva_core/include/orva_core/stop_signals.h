#pragma once

// Holding off the signals that ask a process to stop (SIGINT, SIGTERM) while a step runs that
// must clean up after itself, such as a migration run that holds the shared lock row.

namespace orva {

// While at least one StopSignalDeferral lives, SIGINT and SIGTERM do not end the process:
// they are noted and stop_requested() turns true, so that the step can stop at its next safe
// point and clean up. When the last one ends, the earlier handling is restored and a noted
// signal is raised again, so the process ends (or its own handler runs) as it would have.
// A signal that the process ignores stays ignored. SIGKILL cannot be held off.
// On Windows the same holds for the console's stop events (Ctrl+C, Ctrl+Break, the console
// closing), which stand in for the signals there; a held event goes on to the handlers
// installed before when the last deferral ends. TerminateProcess cannot be held off.
class StopSignalDeferral {
public:
    StopSignalDeferral();
    ~StopSignalDeferral();
    StopSignalDeferral(const StopSignalDeferral&) = delete;
    StopSignalDeferral& operator=(const StopSignalDeferral&) = delete;
};

// True once a held-off signal has arrived and not yet been raised again. Safe to call from
// any thread and from SQLite's callbacks.
bool stop_requested();

}  // namespace orva
