#pragma once

// Where the time of day is read. The programs run on Clock::system(); a test hands its objects
// a clock that it sets and moves on by itself, so that it sees time pass without sleeping.

#include <functional>
#include <string>

#include "orva_core/timestamp.h"

namespace orva {

class Clock {
public:
    using Source = std::function<timestamp::Micros()>;

    // The system clock.
    Clock() = default;
    // A clock that asks `source` for the time; the system clock when `source` is empty.
    explicit Clock(Source source);

    static Clock system() { return Clock(); }

    // The current instant, to the microsecond.
    timestamp::Micros now() const;

    // now() in the suite's UTC form, as this machine's local time in the same form (the
    // project scanner's times), and in the compact form of backup folder names.
    std::string utc_now() const;
    std::string local_now() const;
    std::string compact_utc_now() const;

private:
    Source source_;
};

}  // namespace orva
