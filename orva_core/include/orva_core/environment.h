#pragma once

#include <optional>
#include <string>

namespace orva::environment {

// The value of an environment variable; std::nullopt when it is not set (an empty value
// is returned as the empty text).
std::optional<std::string> get(const char* name);

// As get, but std::nullopt for an empty value too.
std::optional<std::string> get_non_empty(const char* name);

}  // namespace orva::environment
