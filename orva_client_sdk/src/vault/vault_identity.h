#pragma once

// The identities that vault rows and events carry, beside the suite's own (core/identity.h).

#include <filesystem>
#include <string>
#include <utility>

#include "orva_core/identity.h"

namespace orva {
class SharedStore;
}  // namespace orva

namespace orva::vault_identity {

inline constexpr const char* module_fallback = "orva_vault";

// This device's id as the token file in `config_dir` holds it (untrimmed; "unknown-device"
// when absent) and the module id (ORVA_MODULE_ID, else "orva_vault"), read anew on every call.
// A module id that is not UTF-8 throws unicode::InvalidUtf8Error, so that no row carries it.
std::pair<std::string, std::string> _device_module_ids(const std::filesystem::path& config_dir,
                                                       const SharedStore& store);

}  // namespace orva::vault_identity
