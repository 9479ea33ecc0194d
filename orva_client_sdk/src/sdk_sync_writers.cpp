/*
 * Collects the sync writers of the store and the vault into one set, store first.
 */
#include "sdk_sync_writers.h"

#include "store/store_sync_writers.h"
#include "vault/vault_sync_writers.h"

namespace orva {

SyncEntityWriters sdk_sync_writers() {
    SyncEntityWriters writers;
    add_store_sync_writers(writers);
    add_vault_sync_writers(writers);
    return writers;
}

}  // namespace orva
