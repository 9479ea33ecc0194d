#pragma once

// The sync writers' removal for the entity tables of the store: a soft delete.

#include "orva_client_sdk/sync/entity_writers.h"
#include "store/sync_entities.h"

namespace orva {

// A writer with `upsert` whose removal is the soft delete of the entity's table.
SyncEntityWriter soft_deleting_writer(SyncEntity entity, void (*upsert)(const SyncEntityChange&));

}  // namespace orva
