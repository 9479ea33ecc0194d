#pragma once

// A clock that stands still until the test moves it on: objects given clock() see exactly the
// times the test sets, so a test that needs time to pass advances it instead of sleeping.

#include <chrono>
#include <memory>
#include <mutex>

#include "orva_core/clock.h"

namespace orva::test {

class ManualClock {
public:
    // Starts at 2026-03-01T09:30:00 UTC, a time with no microseconds.
    ManualClock();

    // A clock for the objects under test; it reads this one's time as it is when asked.
    Clock clock() const;

    timestamp::Micros now() const;
    void set(timestamp::Micros time);
    void advance(std::chrono::microseconds step);

private:
    struct State {
        std::mutex mutex;
        timestamp::Micros time;
    };
    std::shared_ptr<State> state_;
};

}  // namespace orva::test
