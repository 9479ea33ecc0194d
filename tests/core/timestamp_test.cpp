/*
 * Checks the text forms of instants counted in microseconds, and the parser that reads such text
 * back. The expected instants are built from calendar parts by at(), independently of the code
 * under test. Tests of local time first set TZ through a guard and then call tzset(), in that
 * order, before they format anything. The formatter that keeps state is compared with the
 * stateless function, and the clock's own text is parsed and held against system_clock.
 */
#include "orva_core/timestamp.h"

#include <gtest/gtest.h>

#include <regex>

#include "orva_core/clock.h"
#include "tests/support/env_guard.h"

namespace orva::timestamp {
namespace {

using namespace std::chrono;

// The parts are taken as UTC: the date becomes days since 1970-01-01 and the rest is added.
// Earlier instants are negative, so at(1969, 12, 31, 23, 59, 59, 500000) is -500000 microseconds.
Micros at(int y, unsigned m, unsigned d, int hh, int mm, int ss, int us = 0) {
    return sys_days(year_month_day{year(y), month(m), day(d)}) + hours(hh) + minutes(mm) +
           seconds(ss) + microseconds(us);
}

// The fraction has six digits or is left out. Before 1970 the second must be rounded down: -500000
// microseconds is second -1 plus 500000, whereas cutting towards zero would land in 1970.
TEST(TimestampTest, FormatUtcWritesMicrosecondsOnlyWhenNotZero) {
    const std::pair<Micros, std::string_view> cases[] = {
        {at(2024, 3, 9, 7, 5, 3), "2024-03-09T07:05:03"},
        {at(2024, 3, 9, 7, 5, 3, 1), "2024-03-09T07:05:03.000001"},
        {at(2024, 12, 31, 23, 59, 59, 999999), "2024-12-31T23:59:59.999999"},
        {at(1970, 1, 1, 0, 0, 0), "1970-01-01T00:00:00"},
        {at(1969, 12, 31, 23, 59, 59, 500000), "1969-12-31T23:59:59.500000"},
        {at(1, 1, 1, 0, 0, 0), "0001-01-01T00:00:00"},
    };
    for (const auto& [t, text] : cases)
        EXPECT_EQ(format_utc(t), text);
}

// Dropping the fraction also means rounding down, so half a second before 1970 stays in 1969 and
// does not become 19700101_000000.
TEST(TimestampTest, CompactFormDropsTheFraction) {
    const std::pair<Micros, std::string_view> cases[] = {
        {at(2024, 3, 9, 7, 5, 3, 999999), "20240309_070503"},
        {at(1969, 12, 31, 23, 59, 59, 500000), "19691231_235959"},
        {at(1, 1, 1, 0, 0, 0), "00010101_000000"},
    };
    for (const auto& [t, text] : cases)
        EXPECT_EQ(format_compact_utc(t), text);
}

TEST(TimestampTest, FormatLocalUsesTheMachinesZone) {
    test::EnvGuard tz("TZ", "UTC-02:30");  // POSIX: 2h30 east of UTC
    // The C runtime may keep the zone it read earlier, so the changed variable has to be taken up
    // explicitly.
    tzset();
    // 23:00 plus 2:30 passes midnight, so the date must move along with the hour.
    EXPECT_EQ(format_local(at(2024, 1, 1, 23, 0, 0, 120)), "2024-01-02T01:30:00.000120");
    EXPECT_EQ(format_local(at(2024, 1, 1, 0, 0, 0)), "2024-01-01T02:30:00");
    // Outside the nanosecond clock's range of about 1677 to 2262.
    EXPECT_EQ(format_local(at(2400, 2, 29, 21, 30, 0, 7)), "2400-03-01T00:00:00.000007");
    EXPECT_EQ(format_local(at(1601, 1, 1, 0, 0, 0)), "1601-01-01T02:30:00");
    // Before 1970, where Windows' C runtime gives up on local times.
    EXPECT_EQ(format_local(at(1969, 12, 31, 23, 0, 0, 5)), "1970-01-01T01:30:00.000005");
    EXPECT_EQ(format_local(at(1899, 12, 31, 0, 0, 0)), "1899-12-31T02:30:00");
}

// The formatter keeps the last second's text: a run of times, some in the same second, some
// not, some before 1970 where the second is the one below, must read as format_local reads each.
TEST(TimestampTest, TheLocalFormatterAgreesWithFormatLocalTimeAfterTime) {
    test::EnvGuard tz("TZ", "UTC-02:30");
    tzset();
    // The order matters: the run stays in one second, moves to the next and then goes back. The
    // first 1969 entry is -999999 microseconds, which cut towards zero would share second 0 with
    // the 1970 entries.
    const Micros times[] = {
        at(2024, 1, 1, 23, 0, 0, 120),    at(2024, 1, 1, 23, 0, 0),
        at(2024, 1, 1, 23, 0, 0, 999999), at(2024, 1, 1, 23, 0, 1, 5),
        at(2024, 1, 1, 23, 0, 0, 7),      at(1969, 12, 31, 23, 59, 59, 1),
        at(1969, 12, 31, 23, 59, 59),     at(1970, 1, 1, 0, 0, 0),
        at(1970, 1, 1, 0, 0, 0, 10),
    };
    // One formatter serves the whole run; a new one for each time would have no earlier text to
    // reuse wrongly.
    LocalTimeFormatter formatter;
    for (const Micros t : times)
        EXPECT_EQ(formatter.format(t), format_local(t)) << format_utc(t);
}

TEST(TimestampTest, NowIsInTheSuitesForm) {
    const orva::Clock system = orva::Clock::system();
    // The fraction is optional because a time that falls on a whole second is written without it.
    const std::regex form(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?)");
    EXPECT_TRUE(std::regex_match(system.utc_now(), form)) << system.utc_now();
    EXPECT_TRUE(std::regex_match(system.local_now(), form)) << system.local_now();
    const auto parsed = parse_iso(system.utc_now());
    ASSERT_TRUE(parsed.has_value());
    // The clock is read again after the text was made, so a few seconds of difference are allowed.
    EXPECT_LT(abs(floor<seconds>(system_clock::now()) - floor<seconds>(parsed->time)), seconds(5));
}

TEST(TimestampTest, ParseIsoReadsTheSupportedForms) {
    struct Case {
        std::string_view text;
        // In UTC, with any offset in the text already taken off: 23:30-01:30 is 01:00 on the next
        // day.
        Micros time;
        bool has_zone;
    };
    // A short fraction is filled up on the right, so .5 is 500000 microseconds; digits after the
    // sixth are cut and not rounded, so .1234567 gives 123456.
    const Case cases[] = {
        {"2024-02-29", at(2024, 2, 29, 0, 0, 0), false},
        {"2024-02-29T13:45", at(2024, 2, 29, 13, 45, 0), false},
        {"2024-02-29 13:45:07", at(2024, 2, 29, 13, 45, 7), false},
        {"2024-02-29T13:45:07.5", at(2024, 2, 29, 13, 45, 7, 500000), false},
        {"2024-02-29T13:45:07.000123", at(2024, 2, 29, 13, 45, 7, 123), false},
        {"2024-02-29T13:45:07.1234567", at(2024, 2, 29, 13, 45, 7, 123456), false},
        {"2024-02-29T13:45:07Z", at(2024, 2, 29, 13, 45, 7), true},
        {"2024-02-29T13:45:07.25+02:00", at(2024, 2, 29, 11, 45, 7, 250000), true},
        {"2024-02-29T23:30-01:30", at(2024, 3, 1, 1, 0, 0), true},
        {"2024-01-01T00:00:00+00:00", at(2024, 1, 1, 0, 0, 0), true},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_iso(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->time, c.time) << c.text;
        EXPECT_EQ(parsed->has_zone, c.has_zone) << c.text;
    }
}

TEST(TimestampTest, ParseIsoRoundTripsFormatUtc) {
    // 89 microseconds are written as .000089, so the leading zeros must survive both directions.
    const Micros t = at(2031, 7, 4, 5, 6, 7, 89);
    EXPECT_EQ(parse_iso(format_utc(t))->time, t);
}

TEST(TimestampTest, ParseIsoRefusesEverythingElse) {
    // Besides malformed text, this holds well-formed dates that do not exist, such as 2023-02-29,
    // values one past their range, such as hour 24 or second 60, and valid text with something
    // before or after it.
    const std::string_view cases[] = {
        "",
        "2024",
        "2024-1-01",
        "2024-02-30",
        "2023-02-29",
        "0000-01-01",
        "2024-13-01",
        "2024-00-10",
        "2024-01-01T",
        "2024-01-01T24:00",
        "2024-01-01T12:60",
        "2024-01-01T12:00:60",
        "2024-01-01T12:00:00.",
        "2024-01-01T12:00:00Z ",
        "2024-01-01T12:00:00+24:00",
        "2024-01-01X12:00",
        " 2024-01-01",
        "2024-01-01T12:00:00ZZ",
        "2024-01-01T12:0a",
    };
    for (const auto text : cases)
        EXPECT_FALSE(parse_iso(text).has_value()) << text;
}

}  // namespace
}  // namespace orva::timestamp
