#include "orva_client_sdk/store/migration_runner.h"
#include "store/legacy_import.h"

namespace orva {

Json ensure_shared_store_ready(const std::filesystem::path& config_dir,
                               const std::optional<std::filesystem::path>& migrations_dir) {
    Json result = Json::object();
    result["migrate"] = ensure_migrated(config_dir, migrations_dir);
    // Also after a run skipped for the lock: the import has its own once-only flag.
    result["legacy_import"] = import_legacy_if_needed(config_dir);
    return result;
}

}  // namespace orva
