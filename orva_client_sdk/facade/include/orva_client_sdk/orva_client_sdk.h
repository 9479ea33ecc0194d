#pragma once

// The SDK in one include: the facade and get_sdk, the classes the facade composes, and the
// store's readiness operation and process-wide store. An application of the suite links the
// one CMake target `orva_client_sdk` and includes this header.

#include "orva_client_sdk/bridge/module_manager.h"   // IWYU pragma: export
#include "orva_client_sdk/bridge/project_manager.h"  // IWYU pragma: export
#include "orva_client_sdk/client_sdk.h"              // IWYU pragma: export
#include "orva_client_sdk/settings/auth.h"           // IWYU pragma: export
#include "orva_client_sdk/store/conversations.h"     // IWYU pragma: export
#include "orva_client_sdk/store/migration_runner.h"  // IWYU pragma: export
#include "orva_client_sdk/store/shared_store.h"      // IWYU pragma: export
#include "orva_client_sdk/sync/sync_client.h"        // IWYU pragma: export
#include "orva_client_sdk/tools/tool_manager.h"      // IWYU pragma: export
#include "orva_client_sdk/vault/vault_manager.h"     // IWYU pragma: export
