#pragma once

// Where the suite keeps one user's state, and the fixed places inside it.

#include <filesystem>
#include <optional>

namespace orva {

// `APPDATA` joined with "ORVA"; "./ORVA" (relative) when `APPDATA` is unset or empty.
// The policy, the audit log and the cleanup manager resolve their folder this way on their own.
std::filesystem::path appdata_config_dir();

// The explicit path when given and not empty, else appdata_config_dir(). Creates nothing.
std::filesystem::path resolve_config_dir(const std::optional<std::filesystem::path>& explicit_path);

// resolve_config_dir, then the folder created with every missing parent. Throws
// std::runtime_error naming the folder when it cannot be created.
std::filesystem::path ensure_config_dir(const std::optional<std::filesystem::path>& explicit_path);

// `config_dir`/data, created with its parents. Throws std::runtime_error naming the folder.
std::filesystem::path ensure_data_dir(const std::filesystem::path& config_dir);

// `config_dir`/data/orva_shared.db; the data folder is created on the way.
std::filesystem::path shared_db_path(const std::filesystem::path& config_dir);

}  // namespace orva
