#pragma once

// The remote events of a pull reply. One event that cannot be read (a lone surrogate escape,
// bytes that are not UTF-8, nesting past the limit) spoils only itself: the reply is split
// into its events, and each is read on its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orva_core/json_text.h"

namespace orva::remote_events {

// One received event: its value, or none when it could not be read.
using Slot = std::optional<Json>;

// The events of a reply body from `url`. Empty for an empty JSON value (null, false, 0, "",
// []), a reply without `events` and null or empty `events`. Throws std::runtime_error naming
// the URL when the body is not JSON outside its events, is JSON of another kind than an
// object, or holds an `events` value that is set but not a list.
std::vector<Slot> read(std::string_view body, const std::string& url);

}  // namespace orva::remote_events
