#pragma once

// The writers of the entities that the store itself keeps, workflow definitions and artifacts,
// for the sync engine's table of writers. They live with sync, which reads the payloads, and
// write through the store's row functions, so the store needs nothing of sync.

#include "orva_client_sdk/sync/entity_writers.h"

namespace orva {

// Registers "workflow_definition"/"workflow_definitions" and "artifact"/"artifacts".
void add_store_sync_writers(SyncEntityWriters& writers);

}  // namespace orva
