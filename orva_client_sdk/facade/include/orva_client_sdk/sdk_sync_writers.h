#pragma once

// The writers of every entity table that the SDK keeps, as the facade hands them to its sync
// client.

#include "orva_client_sdk/sync/entity_writers.h"

namespace orva {

// The store's (workflow definitions, artifacts) and the vaults' (vaults, vault pages).
SyncEntityWriters sdk_sync_writers();

}  // namespace orva
