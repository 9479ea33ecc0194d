#pragma once

// What the project scanner records of a file, asked of the system in one call.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "orva_client_sdk/core/timestamp.h"

namespace summit_module {

struct FileFacts {
    std::uintmax_t size_bytes;
    orva::timestamp::Micros modified;  // to the nearest microsecond
};

// Size and modification time of a regular file, links followed; std::nullopt for anything
// else (a folder, a pipe, a device, a broken link) and when the file cannot be examined.
// Never throws.
std::optional<FileFacts> regular_file_facts(const std::filesystem::path& path);

}  // namespace summit_module
