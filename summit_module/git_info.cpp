#include "summit_module/git_info.h"

#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "orva_core/path_forms.h"
#include "orva_core/process.h"
#include "orva_core/unicode.h"
#include "summit_module/git_guard.h"

namespace summit_module {

namespace {

// Runs git on the project with the guard's switches, `extra` switches and `arguments`; the
// output when git exits with 0, std::nullopt for another exit code. Throws
// orva::process::ProcessError when git cannot start or hangs.
std::optional<std::string> run_git(const std::string& project_path,
                                   const std::vector<std::string>& extra,
                                   const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"git"};
    const std::vector<std::string> guard = git_guard_switches();
    argv.insert(argv.end(), guard.begin(), guard.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.insert(argv.end(), {"-C", project_path});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    orva::process::Options options;
    options.timeout = GIT_COMMAND_TIMEOUT;
    orva::process::Result result = orva::process::run(argv, options);
    if (result.exit_code != 0) {
        return std::nullopt;
    }
    return std::move(result.output);
}

// The configuration files of the submodules that git keeps inside the repository's own git
// folder. "status" runs git in each changed submodule, where that submodule's configuration
// names the drivers.
std::vector<std::string> submodule_configs(const std::filesystem::path& git_folder) {
    std::vector<std::string> configs;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(git_folder / "modules", error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = orva::paths::utf8(it->path().filename());
        std::error_code ignored;
        if (it->is_directory(ignored) && (name == "objects" || name == "refs" || name == "logs")) {
            it.disable_recursion_pending();
        } else if (name == "config" && it->is_regular_file(ignored)) {
            configs.push_back(orva::paths::utf8(it->path()));
        }
    }
    return configs;
}

// The overrides that switch off the repository's and its submodules' own filter and diff
// drivers, which "status" starts for files whose content it compares; std::nullopt when one
// cannot be switched off. No such setting makes git exit with 1, which lists nothing.
std::optional<std::vector<std::string>> driver_switches(const std::string& project_path) {
    const std::vector<std::string> listing = {"-z", "--name-only", "--get-regexp",
                                              GIT_DRIVER_KEY_PATTERN};
    std::vector<std::string> arguments = {"config"};
    arguments.insert(arguments.end(), listing.begin(), listing.end());
    std::string names = run_git(project_path, {}, arguments).value_or("");
    for (const std::string& config :
         submodule_configs(orva::paths::from_utf8(project_path) / ".git")) {
        arguments = {"config", "--includes", "--file", config};
        arguments.insert(arguments.end(), listing.begin(), listing.end());
        names += run_git(project_path, {}, arguments).value_or("");
    }
    return git_driver_switches(names);
}

orva::Json non_blank_lines(const std::string& output) {
    orva::Json lines = orva::Json::array();
    for (std::string& line : orva::unicode::split_lines(output)) {
        if (!orva::unicode::trim(line).empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace

orva::Json _get_git_info(const std::string& project_path) {
    try {
        std::error_code error;
        if (project_path.empty() ||
            !std::filesystem::is_directory(orva::paths::from_utf8(project_path) / ".git", error)) {
            return nullptr;
        }
    } catch (const std::exception&) {
        return nullptr;
    }

    orva::Json info = orva::Json::object();
    info["exists"] = true;
    try {
        const auto drivers = driver_switches(project_path);
        if (auto branch = run_git(project_path, {}, {"branch", "--show-current"})) {
            info["current_branch"] = orva::unicode::trim(*branch);
        }
        // Only "status" compares file contents, and so only it may start a driver.
        if (drivers) {
            if (auto status = run_git(project_path, *drivers, {"status", "--porcelain"})) {
                info["has_changes"] = !orva::unicode::trim(*status).empty();
            }
        }
        if (auto log = run_git(project_path, {}, {"log", "--oneline", "-n", "5"})) {
            info["recent_commits"] = non_blank_lines(*log);
        }
    } catch (const std::exception&) {
        // git missing or hanging: keep what the earlier runs told.
    }
    return info;
}

}  // namespace summit_module
