#pragma once

// What this program sends to the cloud service and relies on in its answers.

#include <chrono>

namespace orva::cloud {

// The cloud service's built-in base URL, used when the settings or the token data name none.
inline constexpr const char* default_server_url = "https://api.orva.cloud";

inline constexpr const char* refresh_path = "/auth/refresh";
inline constexpr const char* sync_push_path = "/api/sync/push";
inline constexpr const char* sync_pull_path = "/api/sync/pull";
inline constexpr const char* ask_path = "/api/summit/ask";
inline constexpr const char* continue_path = "/api/summit/continue";

inline constexpr const char* authorization_header = "Authorization";
inline constexpr const char* bearer_prefix = "Bearer ";

inline constexpr std::chrono::seconds refresh_timeout{15};
inline constexpr std::chrono::seconds sync_timeout{20};
inline constexpr std::chrono::seconds ask_timeout{180};

}  // namespace orva::cloud
