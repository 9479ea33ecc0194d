#pragma once

// The authorisation header of the engine's requests.

#include "orva_client_sdk/sync/sync_engine.h"
#include "orva_core/http.h"

namespace orva {

// {"Authorization": "Bearer <token>"} when the engine's token store gives a non-empty token;
// empty when the token is empty or its lookup fails, and the request still goes out. Never
// throws.
http::Headers _headers(const SyncEngine& engine);

}  // namespace orva
