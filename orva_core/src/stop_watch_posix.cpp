/*
 * Turns the first SIGINT or SIGTERM into a call of the callback on a separate thread waiting in
 * sigwait, so it runs as ordinary code, not inside a signal handler.
 */
#include "orva_core/stop_watch.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace orva {

struct StopWatch::State {
    sigset_t watched{};
    sigset_t previous{};
    std::atomic<bool> ending{false};
    std::thread thread;
};

StopWatch::StopWatch(std::function<void()> stop) : state_(std::make_unique<State>()) {
    sigemptyset(&state_->watched);
    sigaddset(&state_->watched, SIGINT);
    sigaddset(&state_->watched, SIGTERM);
    // Must come before the thread starts: it inherits this mask, and sigwait needs its signals
    // blocked.
    pthread_sigmask(SIG_BLOCK, &state_->watched, &state_->previous);
    State* state = state_.get();
    state_->thread = std::thread([state, stop = std::move(stop)] {
        int signal_number = 0;
        sigwait(&state->watched, &signal_number);
        if (!state->ending.load()) {
            stop();
        }
    });
}

StopWatch::~StopWatch() {
    // Set before the wake-up signal, so that the thread does not take it for a request.
    state_->ending.store(true);
    // Wakes the watching thread if no request to stop has come; after one it has returned.
    pthread_kill(state_->thread.native_handle(), SIGTERM);
    state_->thread.join();
    pthread_sigmask(SIG_SETMASK, &state_->previous, nullptr);
}

}  // namespace orva
