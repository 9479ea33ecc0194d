#pragma once

// What this program sends to the Local Bridge and relies on in its answers.

#include <chrono>
#include <filesystem>
#include <string>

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

// The two keys of the token file that the Local Bridge writes, as text; each is empty when
// the file is missing, broken or not an object, or the key is absent or empty. Never throws.
struct TokenFile {
    std::string local_bridge_token;
    std::string device_id;
};
TokenFile read_token_file(const std::filesystem::path& config_dir);

}  // namespace orva::local_bridge
