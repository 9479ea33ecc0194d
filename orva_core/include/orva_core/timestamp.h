#pragma once

// Timestamps as the suite writes them: YYYY-MM-DDTHH:MM:SS, then .ffffff only when the
// microseconds are not zero, and no zone.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace orva::timestamp {

using Micros = std::chrono::sys_time<std::chrono::microseconds>;

// `t` as UTC text, or as the local time of this machine.
std::string format_utc(Micros t);
std::string format_local(Micros t);

// format_local for many times in a row, such as the files of a folder: the text of the last
// whole second is kept, since files written together share it, and the system's conversion is
// asked again only for another second.
class LocalTimeFormatter {
public:
    std::string format(Micros t);
    // The same text appended to `out`.
    void append(std::string& out, Micros t);

private:
    std::chrono::sys_seconds second_{};
    std::string second_text_;  // empty until the first format
};

// `t` in the compact form of backup folder names, "YYYYMMDD_HHMMSS" (UTC, whole seconds).
std::string format_compact_utc(Micros t);

struct IsoTime {
    Micros time;    // the instant, when the text had a zone; else the wall-clock value as given
    bool has_zone;  // a final "Z" or a "+HH:MM" / "-HH:MM" offset was present
};

// Reads ISO 8601 text as the suite's scripts read it: YYYY-MM-DD alone (its midnight), or
// followed by "T" or a space and HH:MM[:SS[.fraction]] (digits past the sixth dropped), then
// optionally "Z", "+HH:MM" or "-HH:MM" (converted to UTC). std::nullopt for anything else,
// out-of-range fields included.
std::optional<IsoTime> parse_iso(std::string_view text);

}  // namespace orva::timestamp
