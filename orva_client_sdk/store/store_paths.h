#pragma once

// The fixed places of the shared store inside one configuration directory.

#include <filesystem>

namespace orva {

// `config_dir`/data. The folder and its missing parents are created on every call; throws
// std::runtime_error naming the folder when that fails.
std::filesystem::path get_data_dir(const std::filesystem::path& config_dir);

// `config_dir`/data/orva_shared.db (the data folder is created as by get_data_dir).
std::filesystem::path get_db_path(const std::filesystem::path& config_dir);

// `config_dir`/data/migration_state.json (the data folder is created as by get_data_dir).
std::filesystem::path get_state_path(const std::filesystem::path& config_dir);

}  // namespace orva
