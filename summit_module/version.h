#pragma once

#include <string_view>

namespace summit_module {

// The package's version text, shared with the suite's other context collectors.
inline constexpr std::string_view VERSION = "5.2.3";

}  // namespace summit_module
