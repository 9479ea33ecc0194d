#pragma once

// The sync client's view of the queue's pending events, for the SDK's own use.

#include "orva_client_sdk/sync/sync_client.h"
#include "orva_core/json_text.h"

namespace orva {

// Every column of every event not yet pushed, of every user, oldest first, with no limit.
// Database failures reach the caller.
Json _pending_events(const SyncClient& client);

}  // namespace orva
