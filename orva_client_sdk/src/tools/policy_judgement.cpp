// Judging one tool request against the loaded policy. Every rule here answers; none throws,
// whatever the shape of the parameters.

#include <exception>
#include <filesystem>
#include <string>

#include "orva_client_sdk/tools/policy.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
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

}  // namespace

PolicyDecision PolicyManager::check_tool_allowed(
    std::string_view tool_name, const Json& parameters,
    const std::optional<std::string>& project_path) const {
    const std::string tool(tool_name);
    if (is_observing(mode_) && !policy_tools::is_read_only(tool)) {
        return refuse("Mode " + std::string(mode_text(mode_)) + " blocks " + tool);
    }
    if (is_confirming(mode_)) {
        return refuse("Action '" + tool + "' requires confirmation");
    }
    if (const auto permission = policy_tools::permission_for(tool);
        permission && !granted(*permission)) {
        return refuse("Permission '" + std::string(*permission) + "' denied");
    }
    if (tool == policy_tools::EXECUTE_COMMAND) {
        if (auto refusal = check_command(parameters)) {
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

std::optional<PolicyDecision> PolicyManager::check_command(const Json& parameters) const {
    const Json* command = given_parameter(parameters, "command");
    const std::string lowered = unicode::to_lower(command ? as_text(*command) : "");
    for (const std::string& fragment : blocked_commands_) {
        // Both sides lower-cased: a fragment written with capitals must still block.
        if (lowered.find(unicode::to_lower(fragment)) != std::string::npos) {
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
        const std::filesystem::path dir = resolved(cwd->get<std::string>());
        for (const std::string& root : allowed_roots_) {
            // An empty entry names no folder; resolving it would admit the working directory.
            if (!root.empty() && paths::is_within(dir, resolved(root))) {
                return std::nullopt;
            }
        }
    }
    return refuse("execute_command cwd outside allowed_roots: " + as_text(*cwd));
}

std::optional<PolicyDecision> PolicyManager::check_write_target(
    const Json& parameters, const std::optional<std::string>& project_path) const {
    if (!project_path || project_path->empty()) {
        return std::nullopt;
    }
    const Json* target = nullptr;
    for (std::string_view key : {"file_path", "path", "directory_path"}) {
        if ((target = given_parameter(parameters, key)) != nullptr) {
            break;
        }
    }
    if (target == nullptr || granted(policy_tools::ACTIONS_OUTSIDE_PROJECT)) {
        return std::nullopt;
    }
    // A target that is not a text names no path inside the project.
    if (target->is_string() &&
        paths::is_within(resolved(target->get<std::string>()), resolved(*project_path))) {
        return std::nullopt;
    }
    return refuse("Write outside project denied: " + as_text(*target));
}

bool PolicyManager::requires_confirmation(std::string_view tool_name,
                                          const Json& parameters) const {
    if (is_confirming(mode_) || policy_tools::needs_confirmation(tool_name)) {
        return true;
    }
    return tool_name == policy_tools::WRITE_FILE &&
           given_parameter(parameters, "overwrite") != nullptr;
}

}  // namespace orva
