#pragma once

// Points the configuration folder of this process, and of the programs it starts, at
// PARENT/ORVA the way this system's rule reads the environment: through APPDATA on Windows,
// which looks no further, elsewhere through XDG_CONFIG_HOME with APPDATA unset.

#include <filesystem>
#include <optional>
#include <string>

#include "orva_core/config_folder.h"
#include "orva_core/path_forms.h"
#include "orva_core/platform.h"
#include "tests/support/env_guard.h"

namespace orva::test {

class ConfigHome {
public:
    explicit ConfigHome(const std::filesystem::path& parent)
        : appdata_("APPDATA", platform::is_windows ? std::optional<std::string>(paths::utf8(parent))
                                                   : std::nullopt),
          config_home_("XDG_CONFIG_HOME", paths::utf8(parent)) {}

    // Why the rule chooses the folder.
    static ConfigFolderSource source() {
        return platform::is_windows ? ConfigFolderSource::appdata
                                    : ConfigFolderSource::xdg_config_home;
    }

private:
    EnvGuard appdata_;
    EnvGuard config_home_;
};

}  // namespace orva::test
