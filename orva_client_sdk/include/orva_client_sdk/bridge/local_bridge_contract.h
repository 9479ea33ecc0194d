#pragma once

// What this program sends to the Local Bridge and relies on in its answers.

#include <chrono>
#include <filesystem>
#include <string>

#include "orva_core/json_text.h"

namespace orva::local_bridge {

inline constexpr const char* default_url = "http://127.0.0.1:8350";

inline constexpr const char* token_header = "X-ORVA-Local-Token";
inline constexpr const char* token_file_name = "local_bridge_token.json";

inline constexpr const char* health_path = "/health";
inline constexpr const char* tools_path = "/tools";
inline constexpr const char* tool_run_path = "/tool/run";
inline constexpr const char* modules_path = "/modules";
inline constexpr const char* module_launch_path = "/module/launch";
inline constexpr const char* project_scan_path = "/project/scan";

inline constexpr std::chrono::seconds health_timeout{5};
inline constexpr std::chrono::seconds default_timeout{20};
inline constexpr std::chrono::seconds tool_run_timeout{30};

// The token file that the Local Bridge writes, holding `local_bridge_token` and this
// machine's `device_id`: its JSON object, or an empty object when the file is missing,
// unreadable, not JSON or not an object. Read anew at every call; never throws. Each reader
// applies its own rule to the members.
Json read_token_file(const std::filesystem::path& config_dir);

// The `service` member with which our own Local Bridge (orva bridge serve) marks the token
// file that it writes; the suite's own bridge writes none.
inline constexpr const char* own_service_name = "quillbox-bridge";

// True when the token file in `config_dir` was written by a Local Bridge other than our own,
// which only the suite's applications install. Never throws.
bool suite_bridge_present(const std::filesystem::path& config_dir);

}  // namespace orva::local_bridge
