#pragma once

// The device id that the tool runner records for each request.

#include <filesystem>
#include <string>

namespace orva {

// `device_id` of local_bridge_token.json in `config_dir`, read at each call, as text and
// untrimmed; "unknown-device" when the file or the value is missing, unreadable or empty.
std::string _device_id(const std::filesystem::path& config_dir);

}  // namespace orva
