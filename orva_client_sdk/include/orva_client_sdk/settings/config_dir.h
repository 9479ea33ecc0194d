#pragma once

// Where the suite keeps one user's state, and the fixed places inside it.

#include <filesystem>
#include <optional>

namespace orva {

// The explicit path when given and not empty, else the user's configuration folder
// (user_config_folder in orva_core/config_folder.h, which the policy, the audit log and the
// cleanup manager also take on their own). Creates nothing.
std::filesystem::path resolve_config_dir(const std::optional<std::filesystem::path>& explicit_path);

// resolve_config_dir, then the folder created with every missing parent. Throws
// std::runtime_error naming the folder when it cannot be created.
std::filesystem::path ensure_config_dir(const std::optional<std::filesystem::path>& explicit_path);

// `folder` created with every missing parent. Throws std::runtime_error naming the folder
// when it cannot be created.
std::filesystem::path create_folder(const std::filesystem::path& folder);

}  // namespace orva
