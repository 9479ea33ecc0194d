#pragma once

// The store's entities in the sync engine's table of writers: workflow definitions and
// artifacts.

#include "orva_client_sdk/sync/entity_writers.h"

namespace orva {

// Registers "workflow_definition"/"workflow_definitions" and "artifact"/"artifacts".
void add_store_sync_writers(SyncEntityWriters& writers);

}  // namespace orva
