/*
 * Works out the folders and the module id to run with. An explicit configuration path changes
 * config_dir alone; suite_folder stays the user's own folder.
 */
#include "orva_client_sdk/settings/paths.h"

#include <utility>

#include "orva_core/config_folder.h"
#include "orva_core/environment.h"
#include "orva_core/unicode.h"

namespace orva {

std::string Paths::module_id_or(std::string_view fallback) const {
    return module_id ? *module_id : std::string(fallback);
}

Paths resolve_paths(const std::optional<std::filesystem::path>& config_path) {
    Paths paths;
    paths.suite_folder = user_config_folder().folder;
    paths.config_dir = config_path && !config_path->empty() ? *config_path : paths.suite_folder;
    if (const std::optional<std::string> value = environment::get("ORVA_MODULE_ID")) {
        std::string trimmed = unicode::trim(*value);
        // A blank variable counts as unset, so module_id_or then gives its fallback.
        if (!trimmed.empty()) {
            paths.module_id = std::move(trimmed);
        }
    }
    return paths;
}

// Uses one folder for both roles and does not read the environment.
Paths paths_in(const std::filesystem::path& folder, std::optional<std::string> module_id) {
    return Paths{folder, folder, std::move(module_id)};
}

}  // namespace orva
