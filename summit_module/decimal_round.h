#pragma once

namespace summit_module {

// `value` rounded to `digits` decimals the way a decimal reader expects: the exact binary
// value is rounded to the nearest decimal, ties to even (15.25 gives 15.2, 15.35 gives 15.3
// because 15.35 is stored slightly below itself). Values too large for the fixed form are
// returned unchanged.
double round_decimal(double value, int digits);

}  // namespace summit_module
