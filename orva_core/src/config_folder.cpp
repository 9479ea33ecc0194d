#include "orva_core/config_folder.h"

#include "orva_core/environment.h"
#include "orva_core/path_forms.h"

namespace orva {

namespace {

constexpr const char* folder_name = "ORVA";

// The variable's value as a path when it is set and not empty.
std::optional<std::filesystem::path> path_of(const EnvironmentLookup& lookup, const char* name) {
    const std::optional<std::string> value = lookup(name);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return paths::from_utf8(*value);
}

// As path_of, for the XDG variables, which only count as an absolute path: a relative one
// would make the folder depend on where the program was started, which is the fault this rule
// avoids. They are POSIX paths, absolute when they begin with "/", whatever system asks.
std::optional<std::filesystem::path> absolute_path_of(const EnvironmentLookup& lookup,
                                                      const char* name) {
    std::optional<std::filesystem::path> path = path_of(lookup, name);
    if (path && !lookup(name)->starts_with('/')) {
        return std::nullopt;
    }
    return path;
}

}  // namespace

ConfigFolder choose_config_folder(const EnvironmentLookup& lookup, ConfigFolderStyle style) {
    if (auto appdata = path_of(lookup, "APPDATA")) {
        return {*appdata / folder_name, ConfigFolderSource::appdata};
    }
    if (style == ConfigFolderStyle::xdg) {
        if (auto config_home = absolute_path_of(lookup, "XDG_CONFIG_HOME")) {
            return {*config_home / folder_name, ConfigFolderSource::xdg_config_home};
        }
        if (auto home = absolute_path_of(lookup, "HOME")) {
            return {*home / ".config" / folder_name, ConfigFolderSource::home};
        }
    }
    // As Windows programs of the suite have always written it: "." joined with ORVA.
    return {std::filesystem::path(".") / folder_name, ConfigFolderSource::working_directory};
}

ConfigFolder user_config_folder() {
    return choose_config_folder(&environment::get, native_config_folder_style);
}

std::string config_folder_reason(ConfigFolderSource source) {
    switch (source) {
        case ConfigFolderSource::appdata:
            return "APPDATA is set";
        case ConfigFolderSource::xdg_config_home:
            return "APPDATA is not set and XDG_CONFIG_HOME is an absolute path";
        case ConfigFolderSource::home:
            return "neither APPDATA nor an absolute XDG_CONFIG_HOME is set; HOME/.config is used";
        case ConfigFolderSource::working_directory:
            break;
    }
    return platform::is_windows
               ? "APPDATA is not set; ORVA under the working directory is used"
               : "none of APPDATA, an absolute XDG_CONFIG_HOME and an absolute HOME is set; "
                 "ORVA under the working directory is used";
}

}  // namespace orva
