#pragma once

// The identities that vault rows and events carry.

namespace orva::vault_identity {

inline constexpr const char* local_user = "local";
inline constexpr const char* unknown_device = "unknown-device";
inline constexpr const char* module_fallback = "orva_vault";
inline constexpr const char* local_sync_state = "local";

}  // namespace orva::vault_identity
