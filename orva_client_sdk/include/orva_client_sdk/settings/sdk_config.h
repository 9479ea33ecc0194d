#pragma once

// The SDK's own settings file, sdk_config.json: the cloud service's base URL and the Local
// Bridge's URL. The facade loads it once per process; these operations are its body.

#include <filesystem>
#include <string>

#include "orva_core/json_text.h"

namespace orva::sdk_config {

inline constexpr const char* file_name = "sdk_config.json";

// Reads sdk_config.json from `config_dir`, or creates it when missing with `server_url` (the
// built-in cloud URL) and then `local_bridge_url` (ORVA_LOCAL_BRIDGE_URL when set, empty
// included, else the Local Bridge default). Throws std::runtime_error naming the file when it
// cannot be read or written, is not UTF-8, does not parse (a byte-order mark included), is not
// an object, or holds a URL key whose value is not text. A broken file is left as it is.
Json load(const std::filesystem::path& config_dir);

// Replaces sdk_config.json with `config` in the JSON file form. Throws std::runtime_error.
void save(const std::filesystem::path& config_dir, const Json& config);

// The URLs exactly as stored, or the built-in defaults when the key is missing.
std::string server_url(const Json& config);
std::string local_bridge_url(const Json& config);

}  // namespace orva::sdk_config
