/*
 * Joins fixed file names to the folder that get_data_dir returns, so both file paths depend on its
 * one call to ensure_data_dir.
 */
#include "orva_client_sdk/store/store_paths.h"

#include "orva_client_sdk/config_dir.h"

namespace orva {

namespace {
// Renaming either file here leaves an existing one behind under its old name.
constexpr const char* db_file_name = "orva_shared.db";
constexpr const char* state_file_name = "migration_state.json";
}  // namespace

std::filesystem::path get_data_dir(const std::filesystem::path& config_dir) {
    return ensure_data_dir(config_dir);
}

std::filesystem::path get_db_path(const std::filesystem::path& config_dir) {
    return get_data_dir(config_dir) / db_file_name;
}

std::filesystem::path get_state_path(const std::filesystem::path& config_dir) {
    return get_data_dir(config_dir) / state_file_name;
}

}  // namespace orva
