#pragma once

// The fixed places of the shared store inside one configuration directory.

#include <filesystem>

namespace orva {

inline constexpr const char* data_dir_name = "data";
inline constexpr const char* db_file_name = "orva_shared.db";
inline constexpr const char* state_file_name = "migration_state.json";

// `config_dir`/data. The folder and its missing parents are created on every call; throws
// std::runtime_error naming the folder when that fails.
std::filesystem::path get_data_dir(const std::filesystem::path& config_dir);

// `config_dir`/data/orva_shared.db, creating nothing: for callers that must not bring the
// shared database into being.
std::filesystem::path db_path_in(const std::filesystem::path& config_dir);

// `config_dir`/data/orva_shared.db (the data folder is created as by get_data_dir).
std::filesystem::path get_db_path(const std::filesystem::path& config_dir);

// `config_dir`/data/migration_state.json (the data folder is created as by get_data_dir).
std::filesystem::path get_state_path(const std::filesystem::path& config_dir);

}  // namespace orva
