#include <mutex>
#include <utility>

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/config_folder.h"
#include "orva_core/path_forms.h"

namespace orva {

namespace {

// The process-wide store; replaced when a caller asks for another directory. Push and pull
// ask for it from threads of their own, so every look at it holds the lock.
struct ProcessStore {
    std::mutex lock;
    std::shared_ptr<SharedStore> store;
};

ProcessStore& process_store() {
    static ProcessStore process;
    return process;
}

}  // namespace

std::shared_ptr<SharedStore> get_shared_store(
    const std::optional<std::filesystem::path>& config_dir) {
    ProcessStore& process = process_store();
    const std::lock_guard<std::mutex> guard(process.lock);
    std::shared_ptr<SharedStore>& store = process.store;
    // Only a call without a directory takes the existing store as it is; an empty directory
    // names the default one, which the existing store may not be. Repeated separators, "."
    // components, a trailing separator and (on Windows) letter case never make a difference.
    if (store && (!config_dir ||
                  paths::same_path(paths::utf8(*config_dir), paths::utf8(store->config_dir())))) {
        return store;
    }
    const bool given = config_dir && !config_dir->empty();
    store = std::make_shared<SharedStore>(given ? *config_dir : user_config_folder().folder);
    return store;
}

}  // namespace orva
