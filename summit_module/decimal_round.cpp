#include "summit_module/decimal_round.h"

#include <array>
#include <charconv>
#include <system_error>

namespace summit_module {

double round_decimal(double value, int digits) {
    // The fixed form of to_chars is correctly rounded, which a multiply-round-divide is not.
    std::array<char, 128> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, digits);
    if (written.ec != std::errc{}) {
        return value;
    }
    double rounded = value;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded;
}

}  // namespace summit_module
