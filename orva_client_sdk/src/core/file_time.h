#pragma once

#include <filesystem>

#include "orva_client_sdk/core/timestamp.h"

namespace orva::file_time {

// The modification time of `path` (links followed) to the microsecond, counted from the
// seconds so that times past 2262 do not overflow a nanosecond clock. Throws
// std::runtime_error naming the path when it cannot be examined.
timestamp::Micros modified(const std::filesystem::path& path);

}  // namespace orva::file_time
