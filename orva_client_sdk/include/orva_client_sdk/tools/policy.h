#pragma once

// The execution policy: the one gate in front of every tool request. It decides whether a
// request may be executed at all and whether it needs the user's confirmation, from
// execution_policy.json in the suite's folder (Paths::suite_folder: %APPDATA%/ORVA, elsewhere
// the XDG folder; never the facade's directory: the suite's hub application edits that one
// file for every application).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orva_client_sdk/settings/paths.h"
#include "orva_core/clock.h"
#include "orva_core/json_text.h"

namespace orva {

enum class ExecutionMode {
    OBSERVE_ONLY,
    SUGGEST_ONLY,
    CONFIRM_EACH,
    EXECUTE_CONFIRMED,
    EXECUTE_AUTO_PROJECT,
    DEVELOPER,
    FULL_LOCAL,
};

// The mode's text value, as the policy file stores it and messages show it.
std::string_view mode_text(ExecutionMode mode);

// The answer to one tool request; `reason` is empty when the request is allowed.
struct PolicyDecision {
    bool allowed = false;
    std::string reason;
};

class PolicyManager {
public:
    static constexpr std::string_view POLICY_FILE_NAME = "execution_policy.json";

    // Loads execution_policy.json of the suite's folder (paths.suite_folder) at once; the
    // file's `updated_at` is read from `clock` when it is written. Never throws for the policy
    // file: a missing or broken one yields the defaults.
    explicit PolicyManager(const Paths& paths, std::optional<std::string> user_id = std::nullopt,
                           std::optional<std::string> device_id = std::nullopt,
                           Clock clock = Clock::system());

    // Loads the policy file again, exactly as at construction; every field is replaced.
    void reload();

    // Writes the in-memory policy to the file (pretty-printed, with `updated_at`), creating
    // the configuration directory when missing. Throws std::runtime_error naming the path.
    void save() const;

    // Whether `tool_name` may run with `parameters` (any JSON value; what is not an object
    // counts as no parameters) for the project at `project_path`. The name is judged trimmed
    // and lower-cased; one outside the policy's vocabulary runs only in FULL_LOCAL. Relative
    // paths of the request count from its `cwd`, else from `project_path`; with neither they
    // are refused. Every path parameter (file_path, path, directory_path) must pass. Never
    // throws.
    PolicyDecision check_tool_allowed(
        std::string_view tool_name, const Json& parameters,
        const std::optional<std::string>& project_path = std::nullopt) const;

    // Whether the request needs the user's explicit confirmation. Never throws.
    bool requires_confirmation(std::string_view tool_name, const Json& parameters) const;

    const std::optional<std::string>& user_id() const { return user_id_; }
    const std::optional<std::string>& device_id() const { return device_id_; }
    const std::filesystem::path& config_dir() const { return config_dir_; }
    const std::filesystem::path& policy_file() const { return policy_file_; }
    const Clock& clock() const { return clock_; }

    ExecutionMode mode() const { return mode_; }
    // Permission name to JSON value; a permission is granted when its value is truthy.
    const Json& permissions() const { return permissions_; }
    const std::vector<std::string>& allowed_roots() const { return allowed_roots_; }
    const std::vector<std::string>& blocked_commands() const { return blocked_commands_; }

    // For callers that edit the policy before save(). `permissions` must be an object;
    // anything else is taken as an empty one.
    void set_mode(ExecutionMode mode) { mode_ = mode; }
    void set_permissions(Json permissions);
    void set_allowed_roots(std::vector<std::string> roots) { allowed_roots_ = std::move(roots); }
    void set_blocked_commands(std::vector<std::string> fragments) {
        blocked_commands_ = std::move(fragments);
    }

    // The policy as it is held: `mode` (text value), `permissions`, `allowed_roots`,
    // `blocked_commands`, in that order.
    Json to_json() const;

private:
    void _load_policy();
    void _set_defaults();
    bool granted(std::string_view permission) const;
    std::optional<PolicyDecision> check_command(
        const Json& parameters, const std::optional<std::string>& project_path) const;
    std::optional<PolicyDecision> check_write_target(
        const Json& parameters, const std::optional<std::string>& project_path) const;

    std::optional<std::string> user_id_;
    std::optional<std::string> device_id_;
    std::filesystem::path config_dir_;
    std::filesystem::path policy_file_;
    ExecutionMode mode_ = ExecutionMode::SUGGEST_ONLY;
    Json permissions_ = Json::object();
    std::vector<std::string> allowed_roots_;
    std::vector<std::string> blocked_commands_;
    Clock clock_;
};

// The process-wide policy, created by the first call with its paths and ids on the system
// clock; later calls return the same object and ignore their arguments. Without paths, the
// first call takes this process's (resolve_paths).
PolicyManager& get_policy_manager(const Paths& paths,
                                  const std::optional<std::string>& user_id = std::nullopt,
                                  const std::optional<std::string>& device_id = std::nullopt);
PolicyManager& get_policy_manager(const std::optional<std::string>& user_id = std::nullopt,
                                  const std::optional<std::string>& device_id = std::nullopt);

}  // namespace orva
