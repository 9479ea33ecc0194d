/*
 * Gives the current time as a value or as text, from the caller's source or, when that is empty,
 * from the system clock; each text form goes through now().
 */
#include "orva_core/clock.h"

#include <chrono>
#include <utility>

namespace orva {

Clock::Clock(Source source) : source_(std::move(source)) {}

timestamp::Micros Clock::now() const {
    if (source_) {
        return source_();
    }
    // Rounded down, so the result is never ahead of the clock.
    return std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
}

std::string Clock::utc_now() const {
    return timestamp::format_utc(now());
}

std::string Clock::local_now() const {
    return timestamp::format_local(now());
}

std::string Clock::compact_utc_now() const {
    return timestamp::format_compact_utc(now());
}

}  // namespace orva
