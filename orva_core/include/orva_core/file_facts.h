#pragma once

// What a scan of a folder records of each file, asked of the system in one call.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "orva_core/timestamp.h"

namespace orva {

struct FileFacts {
    std::uintmax_t size_bytes;
    timestamp::Micros modified;  // to the nearest microsecond
    bool regular;                // false for a pipe, a socket or a device
};

// Size and modification time of a file, links followed; std::nullopt for a folder and when the
// file cannot be examined (a broken link among them). Never throws.
std::optional<FileFacts> file_facts(const std::filesystem::path& path);

}  // namespace orva
