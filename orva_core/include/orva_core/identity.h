#pragma once

// The ids that stand in when no one has signed in and no device has been named: rows and
// files of every application of the suite carry these very texts.

namespace orva {

inline constexpr const char* local_user = "local";
inline constexpr const char* unknown_device = "unknown-device";

// The user and the module of a tool_results row when neither the token data nor the caller
// names one.
inline constexpr const char* local_tool_user = "local-user";
inline constexpr const char* unknown_module = "unknown-module";

// The sync state of a row written on this machine and not yet synchronised.
inline constexpr const char* local_sync_state = "local";

}  // namespace orva
