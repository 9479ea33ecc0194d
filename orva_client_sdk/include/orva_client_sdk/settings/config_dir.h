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

// `folder` created with every missing parent. Throws std::runtime_error naming the folder
// when it cannot be created.
std::filesystem::path create_folder(const std::filesystem::path& folder);

}  // namespace orva
