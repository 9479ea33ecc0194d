#pragma once

// The places and the name under which one process of the suite works, resolved once when it
// starts and handed to every object that needs them, so that no constructor reads the
// environment and a test names its folders without touching it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orva {

struct Paths {
    // The facade's configuration directory: the settings, the tokens and the shared store.
    std::filesystem::path config_dir;
    // The user's folder of the suite (user_config_folder of orva_core): the execution policy,
    // the audit log, the global vault and the vault backups live here whatever config_dir is.
    std::filesystem::path suite_folder;
    // ORVA_MODULE_ID trimmed; none when it is unset or blank.
    std::optional<std::string> module_id;

    // module_id, else `fallback`.
    std::string module_id_or(std::string_view fallback) const;
};

// The paths of this process, from its environment: config_dir is `config_path` when given
// and not empty, else the suite's folder. Reads the environment; creates nothing; never throws.
Paths resolve_paths(const std::optional<std::filesystem::path>& config_path = std::nullopt);

// Paths whose two folders are both `folder`, for a process or a test that names its folder.
Paths paths_in(const std::filesystem::path& folder,
               std::optional<std::string> module_id = std::nullopt);

}  // namespace orva
