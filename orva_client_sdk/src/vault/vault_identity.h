#pragma once

// The identities that vault rows and events carry, beside the suite's own (core/identity.h).

#include "orva_core/identity.h"

namespace orva::vault_identity {

inline constexpr const char* module_fallback = "orva_vault";

}  // namespace orva::vault_identity
