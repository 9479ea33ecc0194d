// The C runtime's localtime_s refuses times before 1970 (and after 3000) and leaves its result
// unset: those take the zone's standard offset, as the C runtime knows it (TZ included).

#include "local_time.h"

#include <chrono>

namespace orva {
namespace {

std::tm by_standard_offset(std::time_t seconds) {
    _tzset();
    const long seconds_west = _timezone;  // msvcrt.dll has no _get_timezone
    using namespace std::chrono;
    const sys_seconds local{
        std::chrono::seconds{static_cast<std::int64_t>(seconds) - seconds_west}};
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss clock{local - day};
    std::tm fields{};
    fields.tm_year = int(date.year()) - 1900;
    fields.tm_mon = int(unsigned(date.month())) - 1;
    fields.tm_mday = int(unsigned(date.day()));
    fields.tm_hour = int(clock.hours().count());
    fields.tm_min = int(clock.minutes().count());
    fields.tm_sec = int(clock.seconds().count());
    fields.tm_wday = int(weekday{day}.c_encoding());
    return fields;
}

}  // namespace

std::tm local_calendar(std::time_t seconds) {
    std::tm local{};
    if (localtime_s(&local, &seconds) == 0) {
        return local;
    }
    return by_standard_offset(seconds);
}

}  // namespace orva
