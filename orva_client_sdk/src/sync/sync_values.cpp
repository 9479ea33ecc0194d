/*
 * Turns loosely typed JSON values into version numbers and trimmed text. to_version branches on
 * the JSON type and hands texts to a strict parser; version_or_one puts a default in front of it
 * for unset values. Unusable versions throw std::invalid_argument instead of becoming a default.
 */
#include "sync/sync_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "orva_core/json_value.h"
#include "orva_core/unicode.h"

namespace orva::sync_values {
namespace {

std::int64_t parse_integer_text(const std::string& text) {
    std::string digits = unicode::trim(text);
    // std::from_chars accepts a minus but no plus, so " +7 " is trimmed, loses its sign and gives
    // 7.
    if (!digits.empty() && digits.front() == '+') {
        digits.erase(0, 1);
    }
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // The whole text must be used up: "12a" and "1.5" stop early and are refused, as is a number
    // too large for 64 bits.
    if (digits.empty() || error != std::errc() || stop != end) {
        throw std::invalid_argument("the version \"" + unicode::cut(text, 40) +
                                    "\" is not an integer");
    }
    return value;
}

}  // namespace

std::int64_t to_version(const Json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are checked first, because those above 2^63 - 1 would turn negative in
        // the conversion.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw std::invalid_argument("the version " + value.dump() + " is out of range");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2.
        const double number = std::trunc(value.get<double>());
        // 2^63 itself does not fit; the comparison is exact in double.
        if (!std::isfinite(number) || number < -9223372036854775808.0 ||
            number >= 9223372036854775808.0) {
            throw std::invalid_argument("the version " + value.dump() + " is out of range");
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? 1 : 0;
    }
    if (value.is_string()) {
        return parse_integer_text(value.get<std::string>());
    }
    throw std::invalid_argument("the version " + unicode::cut(json_text::column_text(value), 40) +
                                " is not an integer");
}

std::int64_t version_or_one(const Json& value) {
    return json_value::is_unset(value) ? 1 : to_version(value);
}

std::string trimmed_text(const Json& value) {
    return unicode::trim(json_value::to_text(value));
}

}  // namespace orva::sync_values
