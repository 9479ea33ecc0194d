#include "summit_module/git_info.h"

#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/core/process.h"
#include "orva_client_sdk/core/unicode.h"

namespace summit_module {

namespace {

// Runs git on the project with `arguments`; the output when git exits with 0, std::nullopt
// for another exit code. Throws orva::process::ProcessError when git cannot start or hangs.
std::optional<std::string> run_git(const std::string& project_path,
                                   std::vector<std::string> arguments) {
    // A repository's own configuration may name a file-system monitor program, which
    // "status" would start: the scanned folder is outside input, so that hook stays off.
    std::vector<std::string> argv = {"git", "-c", "core.fsmonitor=false", "-C", project_path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    orva::process::Options options;
    options.timeout = GIT_COMMAND_TIMEOUT;
    orva::process::Result result = orva::process::run(argv, options);
    if (result.exit_code != 0) {
        return std::nullopt;
    }
    return std::move(result.output);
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
        if (auto branch = run_git(project_path, {"branch", "--show-current"})) {
            info["current_branch"] = orva::unicode::trim(*branch);
        }
        if (auto status = run_git(project_path, {"status", "--porcelain"})) {
            info["has_changes"] = !orva::unicode::trim(*status).empty();
        }
        if (auto log = run_git(project_path, {"log", "--oneline", "-n", "5"})) {
            info["recent_commits"] = non_blank_lines(*log);
        }
    } catch (const std::exception&) {
        // git missing or hanging: keep what the earlier runs told.
    }
    return info;
}

}  // namespace summit_module
