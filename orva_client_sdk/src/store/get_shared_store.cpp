#include <utility>

#include "orva_client_sdk/settings/config_dir.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/platform.h"
#include "orva_client_sdk/core/unicode.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva {

namespace {

// The process-wide store; replaced when a caller asks for another directory.
std::shared_ptr<SharedStore>& process_store() {
    static std::shared_ptr<SharedStore> store;
    return store;
}

// Path equality as the platform has it: on Windows without regard to letter case or slash
// direction; repeated separators, "." components and a trailing separator never count.
std::string comparable(const std::filesystem::path& path) {
    std::string text = paths::normal_form(paths::utf8(path));
    return platform::paths_ignore_case ? unicode::to_lower(text) : text;
}

}  // namespace

std::shared_ptr<SharedStore> get_shared_store(
    const std::optional<std::filesystem::path>& config_dir) {
    std::shared_ptr<SharedStore>& store = process_store();
    // Only a call without a directory takes the existing store as it is; an empty directory
    // names the default one, which the existing store may not be.
    if (store && (!config_dir || comparable(*config_dir) == comparable(store->config_dir()))) {
        return store;
    }
    const bool given = config_dir && !config_dir->empty();
    auto created = std::make_shared<SharedStore>(given ? *config_dir : appdata_config_dir());
    store = std::move(created);
    return store;
}

}  // namespace orva
