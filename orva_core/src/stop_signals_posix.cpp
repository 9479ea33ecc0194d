#include "orva_core/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <mutex>

namespace orva {
namespace {

using Handler = void (*)(int);

constexpr int held_signals[] = {SIGINT, SIGTERM};
constexpr std::size_t held_count = sizeof held_signals / sizeof held_signals[0];

// A lock-free atomic is one of the few things a signal handler may touch.
std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Deferrals may nest and overlap across threads: the first installs, the last restores.
std::mutex deferral_mutex;
int deferral_depth = 0;
Handler previous[held_count] = {};
bool installed[held_count] = {};

void note_signal(int signal) {
    pending_signal.store(signal);
}

}  // namespace

StopSignalDeferral::StopSignalDeferral() {
    const std::lock_guard lock(deferral_mutex);
    if (deferral_depth++ > 0) {
        return;
    }
    for (std::size_t i = 0; i < held_count; ++i) {
        previous[i] = std::signal(held_signals[i], note_signal);
        installed[i] = previous[i] != SIG_ERR && previous[i] != SIG_IGN;
        if (previous[i] == SIG_IGN) {
            std::signal(held_signals[i], SIG_IGN);  // ignored before, ignored now
        }
    }
}

StopSignalDeferral::~StopSignalDeferral() {
    const std::lock_guard lock(deferral_mutex);
    if (--deferral_depth > 0) {
        return;
    }
    for (std::size_t i = 0; i < held_count; ++i) {
        if (installed[i]) {
            std::signal(held_signals[i], previous[i]);
            installed[i] = false;
        }
    }
    if (const int signal = pending_signal.exchange(0); signal != 0) {
        std::raise(signal);
    }
}

bool stop_requested() {
    return pending_signal.load() != 0;
}

}  // namespace orva
