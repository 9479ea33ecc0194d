// Judging one tool request against the loaded policy. Every rule here answers; none throws,
// whatever the shape of the parameters.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
#include "tools/command_words.h"
#include "tools/policy_tools.h"

namespace orva {

namespace {

bool is_observing(ExecutionMode mode) {
    return mode == ExecutionMode::OBSERVE_ONLY || mode == ExecutionMode::SUGGEST_ONLY;
}

bool is_confirming(ExecutionMode mode) {
    return mode == ExecutionMode::CONFIRM_EACH || mode == ExecutionMode::EXECUTE_CONFIRMED;
}

PolicyDecision refuse(std::string reason) {
    return {false, std::move(reason)};
}

// A parameter that is present and truthy; null otherwise, also when the parameters are not
// an object at all.
const Json* given_parameter(const Json& parameters, std::string_view key) {
    if (!parameters.is_object()) {
        return nullptr;
    }
    const auto it = parameters.find(key);
    return it != parameters.end() && !json_value::is_unset(*it) ? &*it : nullptr;
}

// A parameter's value as messages show it and as commands are matched: a text as it is,
// any other value in its one-line JSON form.
std::string as_text(const Json& value) {
    try {
        return json_value::to_text(value);
    } catch (const std::exception&) {
        // Texts built in code may hold bytes that are not UTF-8; show them replaced.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Paths are made absolute, links resolved and "." and ".." removed before the component-wise
// test, so neither a link nor a ".." can carry a path out of its root unnoticed.
std::filesystem::path resolved(const std::string& path) {
    return paths::canonical_absolute(paths::from_utf8(path));
}

// A path of a request, resolved. A relative one counts from `base`, never from this process's
// working directory (which has nothing to do with the request); without a base it names no
// place, and std::nullopt says so.
std::optional<std::filesystem::path> resolved_from(
    const std::string& path, const std::optional<std::filesystem::path>& base) {
    const std::filesystem::path given = paths::from_utf8(path);
    if (given.is_absolute()) {
        return paths::canonical_absolute(given);
    }
    if (!base) {
        return std::nullopt;
    }
    return paths::canonical_absolute(*base / given);
}

// The project folder given to the runner, resolved; none when not given.
std::optional<std::filesystem::path> project_folder(
    const std::optional<std::string>& project_path) {
    if (!project_path || project_path->empty()) {
        return std::nullopt;
    }
    return resolved(*project_path);
}

// The folder that a request's relative paths count from: its own `cwd` (itself taken against
// the project folder when relative), else the project folder, else none.
std::optional<std::filesystem::path> request_base(const Json& parameters,
                                                  const std::optional<std::string>& project_path) {
    const std::optional<std::filesystem::path> project = project_folder(project_path);
    const Json* cwd = given_parameter(parameters, "cwd");
    if (cwd != nullptr && cwd->is_string()) {
        if (auto base = resolved_from(cwd->get<std::string>(), project)) {
            return base;
        }
    }
    return project;
}

// The name as the policy judges it: blanks at both ends and letter case do not make another
// tool, since the Local Bridge may well run "Execute_Command " as execute_command.
std::string judged_name(std::string_view tool_name) {
    return unicode::to_lower(unicode::trim(tool_name));
}

// The path-like parameters that the policy knows, in the order their refusals are named.
constexpr std::string_view PATH_KEYS[] = {"file_path", "path", "directory_path"};

}  // namespace

PolicyDecision PolicyManager::check_tool_allowed(
    std::string_view tool_name, const Json& parameters,
    const std::optional<std::string>& project_path) const {
    // Messages name the tool as it was asked for.
    const std::string given(tool_name);
    const std::string tool = judged_name(tool_name);
    if (is_observing(mode_) && !policy_tools::is_read_only(tool)) {
        return refuse("Mode " + std::string(mode_text(mode_)) + " blocks " + given);
    }
    if (is_confirming(mode_)) {
        return refuse("Action '" + given + "' requires confirmation");
    }
    // A tool outside the vocabulary escapes every rule below, so only the mode that hands the
    // machine over runs one.
    if (!policy_tools::is_known(tool) && mode_ != ExecutionMode::FULL_LOCAL) {
        return refuse("Unknown tool '" + given + "' runs only in mode full_local");
    }
    if (const auto permission = policy_tools::permission_for(tool);
        permission && !granted(*permission)) {
        return refuse("Permission '" + std::string(*permission) + "' denied");
    }
    if (tool == policy_tools::EXECUTE_COMMAND) {
        if (auto refusal = check_command(parameters, project_path)) {
            return *refusal;
        }
    }
    if (policy_tools::is_write(tool)) {
        if (auto refusal = check_write_target(parameters, project_path)) {
            return *refusal;
        }
    }
    return {true, ""};
}

std::optional<PolicyDecision> PolicyManager::check_command(
    const Json& parameters, const std::optional<std::string>& project_path) const {
    const std::vector<std::string> words =
        command_words::words_of(given_parameter(parameters, "command"));
    for (const std::string& fragment : blocked_commands_) {
        if (command_words::matches(words, fragment)) {
            return refuse("Blocked command: " + fragment);
        }
    }
    if (granted(policy_tools::ACTIONS_OUTSIDE_PROJECT)) {
        return std::nullopt;
    }
    const Json* cwd = given_parameter(parameters, "cwd");
    if (cwd == nullptr) {
        return refuse("execute_command requires cwd within allowed_roots");
    }
    if (allowed_roots_.empty()) {
        return refuse("execute_command blocked: allowed_roots is empty");
    }
    if (cwd->is_string()) {
        // A relative working directory counts from the project folder; without one it is
        // refused.
        const std::optional<std::filesystem::path> dir =
            resolved_from(cwd->get<std::string>(), project_folder(project_path));
        for (const std::string& root : allowed_roots_) {
            // An empty entry names no folder; resolving it would admit the working directory.
            if (dir && !root.empty() && paths::is_within(*dir, resolved(root))) {
                return std::nullopt;
            }
        }
    }
    return refuse("execute_command cwd outside allowed_roots: " + as_text(*cwd));
}

std::optional<PolicyDecision> PolicyManager::check_write_target(
    const Json& parameters, const std::optional<std::string>& project_path) const {
    const std::optional<std::filesystem::path> project = project_folder(project_path);
    if (!project || granted(policy_tools::ACTIONS_OUTSIDE_PROJECT)) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> base = request_base(parameters, project_path);
    // Every path the request names must lie inside: a harmless first key must not carry a
    // second one that points elsewhere.
    for (const std::string_view key : PATH_KEYS) {
        const Json* target = given_parameter(parameters, key);
        if (target == nullptr) {
            continue;
        }
        // A target that is not a text names no path inside the project.
        std::optional<std::filesystem::path> place;
        if (target->is_string()) {
            place = resolved_from(target->get<std::string>(), base);
        }
        if (!place || !paths::is_within(*place, *project)) {
            return refuse("Write outside project denied: " + as_text(*target));
        }
    }
    return std::nullopt;
}

bool PolicyManager::requires_confirmation(std::string_view tool_name,
                                          const Json& parameters) const {
    const std::string tool = judged_name(tool_name);
    if (is_confirming(mode_) || policy_tools::needs_confirmation(tool)) {
        return true;
    }
    return tool == policy_tools::WRITE_FILE && given_parameter(parameters, "overwrite") != nullptr;
}

}  // namespace orva
