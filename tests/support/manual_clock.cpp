#include "tests/support/manual_clock.h"

namespace orva::test {

ManualClock::ManualClock() : state_(std::make_shared<State>()) {
    using namespace std::chrono;
    state_->time = sys_days(year{2026} / March / 1) + hours(9) + minutes(30);
}

Clock ManualClock::clock() const {
    // The state is shared, so a clock handed out keeps working after this object is gone.
    return Clock([state = state_] {
        std::lock_guard lock(state->mutex);
        return state->time;
    });
}

timestamp::Micros ManualClock::now() const {
    std::lock_guard lock(state_->mutex);
    return state_->time;
}

void ManualClock::set(timestamp::Micros time) {
    std::lock_guard lock(state_->mutex);
    state_->time = time;
}

void ManualClock::advance(std::chrono::microseconds step) {
    std::lock_guard lock(state_->mutex);
    state_->time += step;
}

}  // namespace orva::test
