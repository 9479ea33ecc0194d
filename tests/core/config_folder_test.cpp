/*
 * Checks the rule that picks the configuration folder from APPDATA, XDG_CONFIG_HOME and HOME.
 * choose_config_folder gets its variables through a lookup function and the system as a style, so
 * the table can run both styles on any machine without touching the real environment.
 * user_config_folder reads the process's own variables, which the last test sets through guards.
 */
#include "orva_core/config_folder.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/env_guard.h"

namespace orva {
namespace {

namespace fs = std::filesystem;
using Variables = std::map<std::string, std::string>;

// The lambda keeps its own copy of the map, so it may outlive the argument. A missing name gives
// nullopt but an empty value gives "", and the cases with empty variables depend on that
// difference.
EnvironmentLookup lookup_in(const Variables& variables) {
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
}

TEST(ConfigFolder, EachStepOfTheRuleInBothStyles) {
    struct Case {
        const char* what;
        Variables variables;
        ConfigFolderStyle style;
        fs::path folder;
        ConfigFolderSource source;
    };
    const auto xdg = ConfigFolderStyle::xdg;
    const auto windows = ConfigFolderStyle::windows;
    const Variables all = {{"APPDATA", "/roaming"}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/h"}};
    // In xdg style the order is APPDATA, XDG_CONFIG_HOME, HOME with .config, then the working
    // directory. Empty values are passed over, as are relative ones of the middle two: with HOME
    // set to "h" alone, the result is "./ORVA" and not "h/.config/ORVA".
    const Case cases[] = {
        {"APPDATA wins everywhere", all, xdg, "/roaming/ORVA", ConfigFolderSource::appdata},
        {"APPDATA on Windows", all, windows, "/roaming/ORVA", ConfigFolderSource::appdata},
        {"empty APPDATA counts as unset",
         {{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/xdg"}},
         xdg,
         "/xdg/ORVA",
         ConfigFolderSource::xdg_config_home},
        {"XDG_CONFIG_HOME before HOME",
         {{"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/h"}},
         xdg,
         "/xdg/ORVA",
         ConfigFolderSource::xdg_config_home},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/h"}},
         xdg,
         "/h/.config/ORVA",
         ConfigFolderSource::home},
        {"an empty XDG_CONFIG_HOME is ignored",
         {{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
         xdg,
         "/h/.config/ORVA",
         ConfigFolderSource::home},
        {"HOME alone", {{"HOME", "/h"}}, xdg, "/h/.config/ORVA", ConfigFolderSource::home},
        {"a relative HOME names no folder",
         {{"HOME", "h"}},
         xdg,
         "./ORVA",
         ConfigFolderSource::working_directory},
        {"nothing at all", {}, xdg, "./ORVA", ConfigFolderSource::working_directory},
        {"Windows never looks past APPDATA",
         {{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/xdg"}, {"HOME", "/h"}},
         windows,
         "./ORVA",
         ConfigFolderSource::working_directory},
    };
    for (const Case& c : cases) {
        const ConfigFolder chosen = choose_config_folder(lookup_in(c.variables), c.style);
        EXPECT_EQ(chosen.folder, c.folder) << c.what;
        EXPECT_EQ(chosen.source, c.source) << c.what;
        // Each source needs a reason in words, since "config show" prints it after the folder.
        EXPECT_FALSE(config_folder_reason(chosen.source).empty()) << c.what;
    }
}

TEST(ConfigFolder, TheProcessRuleReadsTheEnvironment) {
    // APPDATA has to be out of the way, as it would win in either style.
    test::EnvGuard appdata("APPDATA", std::nullopt);
    test::EnvGuard config_home("XDG_CONFIG_HOME", "/xdg/config");
    // Set as well, to show that XDG_CONFIG_HOME goes before it in the real environment too.
    test::EnvGuard home("HOME", "/home/anna");
    const ConfigFolder chosen = user_config_folder();
    if constexpr (platform::is_windows) {
        // Windows looks at neither of the other two variables, so with APPDATA unset only the
        // working directory is left.
        EXPECT_EQ(chosen.source, ConfigFolderSource::working_directory);
    } else {
        EXPECT_EQ(chosen.folder, fs::path("/xdg/config/ORVA"));
        EXPECT_EQ(chosen.source, ConfigFolderSource::xdg_config_home);
    }
}

}  // namespace
}  // namespace orva
