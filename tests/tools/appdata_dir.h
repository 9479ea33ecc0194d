#pragma once

// A private %APPDATA% for one test: the policy and the audit log given paths() find their
// files in its ORVA folder.

#include <filesystem>
#include <string>
#include <string_view>

#include "orva_client_sdk/settings/paths.h"
#include "orva_core/path_forms.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_dir.h"

namespace orva::test {

struct AppDataDir {
    TempDir temp;

    std::filesystem::path config_dir() const { return temp / "ORVA"; }
    // The paths of a process with this %APPDATA%: the suite's folder and the configuration
    // directory are both config_dir().
    Paths paths() const { return paths_in(config_dir()); }
    std::filesystem::path policy_file() const { return config_dir() / "execution_policy.json"; }
    std::filesystem::path db_path() const { return config_dir() / "data" / "orva_shared.db"; }
    void write_policy(std::string_view text) const { write_file(policy_file(), text); }
};

// The same folder as this process's %APPDATA%, for the programs that a test starts: they
// resolve their paths from the environment, as every application of the suite does.
struct AppDataEnv : AppDataDir {
    EnvGuard appdata{"APPDATA", paths::utf8(temp.path())};
};

// `text` with every `placeholder` replaced by `value`.
inline std::string replace_all(std::string_view text, std::string_view placeholder,
                               std::string_view value) {
    std::string out(text);
    for (auto at = out.find(placeholder); at != std::string::npos;
         at = out.find(placeholder, at + value.size())) {
        out.replace(at, placeholder.size(), value);
    }
    return out;
}

}  // namespace orva::test
