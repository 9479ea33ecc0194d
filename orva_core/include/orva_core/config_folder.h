#pragma once

// Where the suite keeps one user's state when no caller names the folder: the one rule that
// the SDK's settings, tokens, store, policy, audit log, vaults and the machine context share,
// so that every one of them names the same folder.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "orva_core/platform.h"

namespace orva {

// Windows keeps per-user state under APPDATA alone; other systems fall back to the XDG
// configuration folder, since APPDATA is never set there.
enum class ConfigFolderStyle { windows, xdg };
inline constexpr ConfigFolderStyle native_config_folder_style =
    platform::is_windows ? ConfigFolderStyle::windows : ConfigFolderStyle::xdg;

// Which step of the rule gave the folder.
enum class ConfigFolderSource {
    appdata,            // APPDATA set and not empty: APPDATA/ORVA, on every system
    xdg_config_home,    // XDG_CONFIG_HOME an absolute path: XDG_CONFIG_HOME/ORVA
    home,               // HOME an absolute path: HOME/.config/ORVA
    working_directory,  // none of them: the relative folder ORVA under the working directory
};

struct ConfigFolder {
    std::filesystem::path folder;
    ConfigFolderSource source;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The configuration folder that `lookup` and `style` give:
// 1. APPDATA set and not empty: APPDATA/ORVA.
// 2. In the xdg style only: XDG_CONFIG_HOME/ORVA when XDG_CONFIG_HOME is an absolute path,
//    else HOME/.config/ORVA when HOME is an absolute path.
// 3. Otherwise the relative folder "ORVA".
// Creates nothing and never throws.
ConfigFolder choose_config_folder(const EnvironmentLookup& lookup, ConfigFolderStyle style);

// choose_config_folder on this process's environment in this system's style.
ConfigFolder user_config_folder();

// Why `source` was chosen, in a few words for people ("XDG_CONFIG_HOME is set").
std::string config_folder_reason(ConfigFolderSource source);

}  // namespace orva
