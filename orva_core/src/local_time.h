#pragma once

#include <ctime>

namespace orva {

// The calendar fields of `seconds` (since 1970, UTC) in this machine's time zone, from the
// platform's thread-safe conversion (std::localtime shares one buffer among all threads).
std::tm local_calendar(std::time_t seconds);

}  // namespace orva
