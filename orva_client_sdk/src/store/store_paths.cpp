/*
 * Joins the store's fixed file names onto a config directory; db_path_in only builds a path, while
 * the other functions also pass the data directory through create_folder.
 */
#include "orva_client_sdk/store/store_paths.h"

#include "orva_client_sdk/settings/config_dir.h"

namespace orva {

std::filesystem::path get_data_dir(const std::filesystem::path& config_dir) {
    return create_folder(config_dir / data_dir_name);
}

std::filesystem::path db_path_in(const std::filesystem::path& config_dir) {
    return config_dir / data_dir_name / db_file_name;
}

std::filesystem::path get_db_path(const std::filesystem::path& config_dir) {
    // Called for the folder alone: db_path_in joins the names again.
    get_data_dir(config_dir);
    return db_path_in(config_dir);
}

std::filesystem::path get_state_path(const std::filesystem::path& config_dir) {
    return get_data_dir(config_dir) / state_file_name;
}

}  // namespace orva
