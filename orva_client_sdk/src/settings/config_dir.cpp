/*
 * Chooses the configuration folder and can create it. A non-empty explicit path wins over the
 * user's own folder; resolve_config_dir only names the folder, while ensure_config_dir also makes
 * it.
 */
#include "orva_client_sdk/settings/config_dir.h"

#include <stdexcept>
#include <system_error>

#include "orva_core/config_folder.h"
#include "orva_core/path_forms.h"

namespace orva {

// Missing parents are created too, and a folder that already exists is no error.
std::filesystem::path create_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw std::runtime_error("cannot create folder " + paths::utf8(folder) + ": " +
                                 error.message());
    }
    return folder;
}

std::filesystem::path resolve_config_dir(
    const std::optional<std::filesystem::path>& explicit_path) {
    if (explicit_path && !explicit_path->empty()) {
        return *explicit_path;
    }
    return user_config_folder().folder;
}

std::filesystem::path ensure_config_dir(const std::optional<std::filesystem::path>& explicit_path) {
    return create_folder(resolve_config_dir(explicit_path));
}

}  // namespace orva
