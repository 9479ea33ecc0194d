#pragma once

// The members of the Local Bridge's token file that several readers share (the file itself:
// local_bridge::read_token_file).

#include <filesystem>
#include <string>

namespace orva::local_bridge {

// The `device_id` of the token file in `config_dir` as the Local Bridge wrote it, untrimmed:
// a text as it is, a number by its digits; empty for a list, an object or a flag, and when
// the file holds no such member or cannot be read. Never throws.
std::string token_file_device_id(const std::filesystem::path& config_dir);

}  // namespace orva::local_bridge
