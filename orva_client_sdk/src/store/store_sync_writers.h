#pragma once

// The store's entities in the sync engine's table of writers: workflow definitions and
// artifacts.

#include "orva_client_sdk/sync/entity_writers.h"
#include "store/sync_entities.h"

namespace orva {

// A writer with `upsert` whose removal is the soft delete of the entity's table.
SyncEntityWriter soft_deleting_writer(SyncEntity entity, void (*upsert)(const SyncEntityChange&));

// Registers "workflow_definition"/"workflow_definitions" and "artifact"/"artifacts".
void add_store_sync_writers(SyncEntityWriters& writers);

}  // namespace orva
