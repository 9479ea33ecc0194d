#pragma once

// Reading a JSON file that may be absent or damaged: settings and state files that another
// process may be rewriting, or that a user may have broken, count as absent and the caller's
// default applies.

#include <filesystem>
#include <optional>

#include "orva_core/json_text.h"

namespace orva::json_text {

// The parsed value of `path`, or std::nullopt when it is not a regular file or cannot be read,
// is not UTF-8 or not JSON (a byte-order mark included). Never throws.
std::optional<Json> read_optional_file(const std::filesystem::path& path);

// As read_optional_file, and std::nullopt too when the value is not an object.
std::optional<Json> read_optional_object(const std::filesystem::path& path);

}  // namespace orva::json_text
