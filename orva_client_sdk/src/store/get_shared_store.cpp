#include <mutex>
#include <utility>

#include "orva_client_sdk/store/shared_store.h"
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

// Repeated separators, "." components, a trailing separator and (on Windows) letter case never
// make a difference.
bool has_dir(const SharedStore& store, const std::filesystem::path& config_dir) {
    return paths::same_path(paths::utf8(config_dir), paths::utf8(store.config_dir()));
}

std::shared_ptr<SharedStore> replace_store(std::shared_ptr<SharedStore>& store,
                                           const Paths& paths) {
    StoreOptions options;
    options.module_id = paths.module_id;
    store = std::make_shared<SharedStore>(paths.config_dir, std::move(options));
    return store;
}

}  // namespace

std::shared_ptr<SharedStore> get_shared_store(
    const std::optional<std::filesystem::path>& config_dir) {
    ProcessStore& process = process_store();
    const std::lock_guard<std::mutex> guard(process.lock);
    std::shared_ptr<SharedStore>& store = process.store;
    // Only a call without a directory takes the existing store as it is; an empty directory
    // names the default one, which the existing store may not be.
    if (store && (!config_dir || has_dir(*store, *config_dir))) {
        return store;
    }
    return replace_store(store, resolve_paths(config_dir));
}

std::shared_ptr<SharedStore> get_shared_store(const Paths& paths) {
    ProcessStore& process = process_store();
    const std::lock_guard<std::mutex> guard(process.lock);
    std::shared_ptr<SharedStore>& store = process.store;
    if (store && has_dir(*store, paths.config_dir) &&
        store->current_module_id("") == paths.module_id_or("")) {
        return store;
    }
    return replace_store(store, paths);
}

}  // namespace orva
