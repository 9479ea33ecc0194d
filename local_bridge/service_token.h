#pragma once

// The token file that the Local Bridge writes for its clients: a fresh secret at every
// start, beside this machine's device id.

#include <filesystem>
#include <string>

namespace orva::local_bridge_service {

// Writes `local_bridge_token.json` in `config_dir` (created when missing) with a new random
// `local_bridge_token`, the file's `device_id` when it has one, else a new one, and our
// `service` mark; any other member of an existing file stays. The file is readable by its owner
// alone and replaced in one step. Returns the new token. Throws std::runtime_error naming the file
// on failure.
std::string write_token_file(const std::filesystem::path& config_dir);

}  // namespace orva::local_bridge_service
