/*
 * Writes microsecond time points as ISO text in UTC or local time, and reads such text back. Each
 * formatter splits the time with floor, so a moment before 1970 still gets a clock and a fraction
 * that count forwards. LocalTimeFormatter keeps the text of the last whole second between calls
 * and adds just the fraction. parse_iso passes one position through small readers, gives up at the
 * first required part that fails, and accepts the text only when the position reaches its end.
 */
#include "orva_core/timestamp.h"

#include <cstdio>
#include <ctime>

#include "local_time.h"

namespace orva::timestamp {

using namespace std::chrono;

namespace {

// The clock fields are long long: the tick count of std::chrono's durations is that wide on
// every platform (long is 32 bits on Windows).
std::string format_fields(int year, unsigned month, unsigned day, long long hour, long long minute,
                          long long second, long long micros) {
    char buffer[48];
    // A zero fraction is left out altogether; LocalTimeFormatter depends on this when it caches
    // the text of a whole second.
    if (micros != 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%06lld", year,
                      month, day, hour, minute, second, micros);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld", year, month,
                      day, hour, minute, second);
    }
    return buffer;
}

// Reads exactly `count` digits at `pos`, moving past them.
bool digits(std::string_view s, std::size_t& pos, std::size_t count, int& value) {
    if (pos + count > s.size())
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    // The position moves only once all the digits have passed. After a failure it is unchanged,
    // though `value` may hold a partial number.
    pos += count;
    return true;
}

// Leaves `pos` alone on a mismatch, so a failed call doubles as the test for an optional part,
// such as the seconds or the "Z".
bool literal(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

struct Clock {
    int hour = 0, minute = 0, second = 0, micros = 0;
};

// HH:MM[:SS[.f{1,6}]]
bool read_clock(std::string_view s, std::size_t& pos, Clock& c) {
    if (!digits(s, pos, 2, c.hour) || !literal(s, pos, ':') || !digits(s, pos, 2, c.minute)) {
        return false;
    }
    if (literal(s, pos, ':')) {
        if (!digits(s, pos, 2, c.second))
            return false;
        if (literal(s, pos, '.')) {
            // Digits past the sixth are dropped, as the suite's scripts read them.
            std::size_t count = 0;
            for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos, ++count) {
                if (count < 6)
                    c.micros = c.micros * 10 + (s[pos] - '0');
            }
            if (count == 0)
                return false;
            // Scales a short fraction up to microseconds: ".5" leaves 5 with a count of 1, and
            // five more steps make 500000.
            for (; count < 6; ++count)
                c.micros *= 10;
        }
    }
    // `digits` cannot produce a negative number, so upper bounds are enough. A leap second written
    // as 60 is refused.
    return c.hour < 24 && c.minute < 60 && c.second < 60;
}

// "Z", "+HH:MM" or "-HH:MM", as an offset east of UTC.
bool read_zone(std::string_view s, std::size_t& pos, minutes& offset) {
    if (literal(s, pos, 'Z')) {
        offset = minutes(0);
        return true;
    }
    if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-'))
        return false;
    const int sign = s[pos++] == '-' ? -1 : 1;
    int hours = 0, mins = 0;
    if (!digits(s, pos, 2, hours) || !literal(s, pos, ':') || !digits(s, pos, 2, mins)) {
        return false;
    }
    if (hours > 23 || mins > 59)
        return false;
    // The sign covers hours and minutes together: "-03:30" gives -210.
    offset = minutes(sign * (hours * 60 + mins));
    return true;
}

}  // namespace

std::string format_utc(Micros t) {
    // One microsecond before 1970 floors to 1969-12-31, which leaves 23:59:59.999999 for the
    // clock; truncation would give the wrong day and a negative rest.
    const auto day = floor<days>(t);
    const year_month_day date{day};
    const hh_mm_ss clock{t - day};
    return format_fields(int(date.year()), unsigned(date.month()), unsigned(date.day()),
                         clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                         clock.subseconds().count());
}

std::string format_local(Micros t) {
    const auto whole = floor<seconds>(t);
    // Not system_clock::to_time_t: its nanosecond time_point overflows before 1677 and
    // after 2262, and file times reach further.
    const auto seconds_since_epoch = static_cast<std::time_t>(whole.time_since_epoch().count());
    const std::tm local = local_calendar(seconds_since_epoch);
    return format_fields(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
                         local.tm_hour, local.tm_min, local.tm_sec,
                         static_cast<long>((t - whole).count()));
}

std::string LocalTimeFormatter::format(Micros t) {
    std::string text;
    append(text, t);
    return text;
}

void LocalTimeFormatter::append(std::string& out, Micros t) {
    const auto whole = floor<seconds>(t);
    // The empty text marks a formatter that has cached nothing yet, which second_ alone could not
    // tell from a real second.
    if (second_text_.empty() || whole != second_) {
        // The text of the whole second, without the fraction that format_local adds.
        second_text_ = format_local(whole);
        second_ = whole;
    }
    out += second_text_;
    const auto micros = static_cast<long long>((t - whole).count());
    if (micros == 0) {
        return;
    }
    // Holds the dot and six digits with no terminator, so it is appended by size. Filling from the
    // right keeps the leading zeros: 120 becomes ".000120".
    char digits[7] = {'.'};
    long long rest = micros;
    for (int i = 6; i >= 1; --i, rest /= 10)
        digits[i] = static_cast<char>('0' + rest % 10);
    out.append(digits, sizeof digits);
}

std::string format_compact_utc(Micros t) {
    const auto whole = floor<seconds>(t);
    const auto day = floor<days>(whole);
    const year_month_day date{day};
    const hh_mm_ss clock{whole - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d%02u%02u_%02ld%02ld%02ld", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), long(clock.hours().count()),
                  long(clock.minutes().count()), long(clock.seconds().count()));
    return buffer;
}

// A bare date means midnight. Without a zone the offset stays zero, so the wall clock is taken as
// if it were UTC, and a false has_zone lets the caller tell the two apart.
std::optional<IsoTime> parse_iso(std::string_view text) {
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    if (!digits(text, pos, 4, y) || !literal(text, pos, '-') || !digits(text, pos, 2, m) ||
        !literal(text, pos, '-') || !digits(text, pos, 2, d)) {
        return std::nullopt;
    }
    const year_month_day date{year(y), month(unsigned(m)), day(unsigned(d))};
    // Has to come before sys_days, which would roll 2023-02-30 over to 2 March instead of failing.
    if (y < 1 || !date.ok())
        return std::nullopt;

    Clock clock;
    minutes offset{0};
    bool has_zone = false;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ')
            return std::nullopt;
        ++pos;
        if (!read_clock(text, pos, clock))
            return std::nullopt;
        if (pos < text.size()) {
            if (!read_zone(text, pos, offset))
                return std::nullopt;
            has_zone = true;
        }
        if (pos != text.size())
            return std::nullopt;
    }
    const Micros wall = sys_days(date) + hours(clock.hour) + minutes(clock.minute) +
                        seconds(clock.second) + microseconds(clock.micros);
    // An offset east of UTC is subtracted: 10:00+03:00 becomes 07:00 UTC.
    return IsoTime{wall - offset, has_zone};
}

}  // namespace orva::timestamp
