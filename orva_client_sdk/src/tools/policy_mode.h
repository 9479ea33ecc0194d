#pragma once

// How a policy file's `mode` value is read.

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_text.h"

namespace orva {

// The mode that a policy file's `mode` value stands for: a mode's text value or an alias, in
// any letter case and with surrounding white space; anything else is SUGGEST_ONLY.
ExecutionMode _normalize_mode(const Json& value);

}  // namespace orva
