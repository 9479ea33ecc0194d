#pragma once

// The vaults' entities in the sync engine's table of writers: vaults and vault pages.

#include "orva_client_sdk/sync/entity_writers.h"

namespace orva {

// Registers "vault"/"vaults" and "vault_page"/"vault_pages".
void add_vault_sync_writers(SyncEntityWriters& writers);

}  // namespace orva
