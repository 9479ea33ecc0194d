#pragma once

// The fall-back rule and loose readers of JSON values are public (the editor shows result
// records by them); SDK sources may keep including them from here.

#include "orva_client_sdk/core/json_value.h"  // IWYU pragma: export
