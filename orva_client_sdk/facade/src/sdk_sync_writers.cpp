/*
 * Passes one writer set through the store's and the vaults' registration, then returns it by
 * value.
 */
#include "orva_client_sdk/sdk_sync_writers.h"

#include "orva_client_sdk/sync/store_sync_writers.h"
#include "orva_client_sdk/vault/vault_sync_writers.h"

namespace orva {

SyncEntityWriters sdk_sync_writers() {
    SyncEntityWriters writers;
    // Both calls fill this same local object in place.
    add_store_sync_writers(writers);
    add_vault_sync_writers(writers);
    return writers;
}

}  // namespace orva
