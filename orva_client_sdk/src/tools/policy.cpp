/*
 * Holds the execution policy in memory and moves it between its JSON file and PolicyManager's
 * mode, permissions, allowed roots and blocked commands. Construction and reload both go through
 * _load_policy, which takes over a usable file whole or falls back to the built-in defaults.
 * Setters and getters work on the memory copy alone, and save writes that copy out.
 * get_policy_manager hands out one instance for the whole process, so a reload through one
 * reference is seen by the other holders.
 */
#include "orva_client_sdk/tools/policy.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "orva_core/json_value.h"
#include "orva_core/optional_json_file.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
#include "tools/policy_mode.h"
#include "tools/policy_tools.h"

namespace orva {

namespace {

struct ModeName {
    ExecutionMode mode;
    std::string_view text;
};

// Read by mode_text to turn a mode into its text. _normalize_mode goes the other way, through the
// alias table first.
constexpr std::array MODE_NAMES{
    ModeName{ExecutionMode::OBSERVE_ONLY, "observe_only"},
    ModeName{ExecutionMode::SUGGEST_ONLY, "suggest_only"},
    ModeName{ExecutionMode::CONFIRM_EACH, "confirm_each"},
    ModeName{ExecutionMode::EXECUTE_CONFIRMED, "execute_confirmed"},
    ModeName{ExecutionMode::EXECUTE_AUTO_PROJECT, "execute_auto_project"},
    ModeName{ExecutionMode::DEVELOPER, "developer"},
    ModeName{ExecutionMode::FULL_LOCAL, "full_local"},
};

// Names that older policy files use; looked up before the modes' own text values.
constexpr std::array MODE_ALIASES{
    ModeName{ExecutionMode::EXECUTE_CONFIRMED, "execute_confirmed"},
    ModeName{ExecutionMode::CONFIRM_EACH, "confirm_each"},
    ModeName{ExecutionMode::EXECUTE_AUTO_PROJECT, "execute_auto_project"},
    ModeName{ExecutionMode::EXECUTE_AUTO_PROJECT, "execute_safe"},
    ModeName{ExecutionMode::DEVELOPER, "developer"},
    ModeName{ExecutionMode::FULL_LOCAL, "full_local"},
};

// Used only when no usable file is present; a file that leaves out blocked_commands gets an empty
// list, not this one. Fragments such as "rd /s" are also matched by program and option letters,
// "net user" only as a run of words.
constexpr std::array DEFAULT_BLOCKED_COMMANDS{
    "format",      "rd /s",    "del /f",     "shutdown",  "reboot",
    "taskkill /f", "net user", "reg delete", "sc delete",
};

// The permissions in force without a usable file: reading is granted and the other seven are
// written out as false, so that a saved policy shows each name.
Json default_permissions() {
    Json permissions = Json::object();
    permissions[policy_tools::READ_FILES] = true;
    for (std::string_view name :
         {policy_tools::WRITE_FILES, policy_tools::EXECUTE_COMMANDS, policy_tools::BROWSER_CONTROL,
          policy_tools::INTERNET_ACCESS, policy_tools::INSTALL_PACKAGES, policy_tools::DELETE_FILES,
          policy_tools::ACTIONS_OUTSIDE_PROJECT}) {
        permissions[name] = false;
    }
    return permissions;
}

// A list of texts from a present policy file: missing or null is the empty list; any other
// shape (a text, a list holding numbers) makes the file unusable.
std::optional<std::vector<std::string>> text_list(const Json& file, std::string_view key) {
    // The two kinds of nothing differ: an empty vector is a valid empty list, while std::nullopt
    // tells _load_policy to drop the whole file in favour of the defaults.
    const auto it = file.find(key);
    if (it == file.end() || it->is_null()) {
        return std::vector<std::string>{};
    }
    if (!it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> texts;
    for (const Json& item : *it) {
        if (!item.is_string()) {
            // One bad entry rejects the list instead of being skipped, so a damaged
            // blocked_commands cannot load with some of its fragments lost.
            return std::nullopt;
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

// The permissions of a present file: missing or null is the empty map; any value that is
// not an object makes the file unusable.
std::optional<Json> permission_map(const Json& file) {
    const auto it = file.find("permissions");
    if (it == file.end() || it->is_null()) {
        return Json::object();
    }
    if (!it->is_object()) {
        return std::nullopt;
    }
    return *it;
}

}  // namespace

std::string_view mode_text(ExecutionMode mode) {
    for (const ModeName& name : MODE_NAMES) {
        if (name.mode == mode) {
            return name.text;
        }
    }
    // Reached only for a value outside the table. It names the same mode that _normalize_mode
    // falls back to.
    return "suggest_only";
}

// policy_file_ is built from config_dir_, so config_dir_ has to be declared before it in the
// class; members are initialised in declaration order, whatever the order of this list.
PolicyManager::PolicyManager(const Paths& paths, std::optional<std::string> user_id,
                             std::optional<std::string> device_id, Clock clock)
    : user_id_(std::move(user_id)),
      device_id_(std::move(device_id)),
      config_dir_(paths.suite_folder),
      policy_file_(config_dir_ / POLICY_FILE_NAME),
      clock_(std::move(clock)) {
    _load_policy();
}

void PolicyManager::reload() {
    _load_policy();
}

void PolicyManager::_load_policy() {
    const std::optional<Json> file = json_text::read_optional_object(policy_file_);
    if (!file) {
        _set_defaults();
        return;
    }
    // All three parts are parsed into locals before a member changes. A file with one malformed
    // part therefore leads to the full defaults and never to a mix of new and old values.
    std::optional<Json> permissions = permission_map(*file);
    std::optional<std::vector<std::string>> roots = text_list(*file, "allowed_roots");
    std::optional<std::vector<std::string>> fragments = text_list(*file, "blocked_commands");
    if (!permissions || !roots || !fragments) {
        _set_defaults();
        return;
    }
    const auto mode = file->find("mode");
    // The mode alone cannot make the file unusable: a missing one is passed on as null and becomes
    // SUGGEST_ONLY, while the file's other parts are still taken over.
    mode_ = _normalize_mode(mode == file->end() ? Json() : *mode);
    permissions_ = std::move(*permissions);
    allowed_roots_ = std::move(*roots);
    blocked_commands_ = std::move(*fragments);
}

void PolicyManager::_set_defaults() {
    // Each of the four members is set here, so nothing from an earlier load survives a file that
    // has since vanished or become malformed.
    mode_ = ExecutionMode::SUGGEST_ONLY;
    permissions_ = default_permissions();
    allowed_roots_.clear();
    blocked_commands_.assign(DEFAULT_BLOCKED_COMMANDS.begin(), DEFAULT_BLOCKED_COMMANDS.end());
}

ExecutionMode _normalize_mode(const Json& value) {
    // Only a text can name a mode: the text form of a number, a list or an object never
    // matches one, so every other kind of value lands on the default below.
    if (json_value::is_unset(value) || !value.is_string()) {
        return ExecutionMode::SUGGEST_ONLY;
    }
    const std::string text = unicode::to_lower(unicode::trim(value.get<std::string>()));
    // The alias "execute_safe" gives EXECUTE_AUTO_PROJECT, which mode_text writes back as
    // "execute_auto_project", so saving replaces the older name.
    for (const ModeName& alias : MODE_ALIASES) {
        if (alias.text == text) {
            return alias.mode;
        }
    }
    // These are the two modes that the alias table does not list.
    for (const ExecutionMode mode : {ExecutionMode::OBSERVE_ONLY, ExecutionMode::SUGGEST_ONLY}) {
        if (mode_text(mode) == text) {
            return mode;
        }
    }
    return ExecutionMode::SUGGEST_ONLY;
}

void PolicyManager::set_permissions(Json permissions) {
    // A value that is not an object becomes the empty map, under which granted answers false for
    // each name.
    permissions_ = permissions.is_object() ? std::move(permissions) : Json::object();
}

Json PolicyManager::to_json() const {
    Json policy = Json::object();
    policy["mode"] = mode_text(mode_);
    policy["permissions"] = permissions_;
    policy["allowed_roots"] = allowed_roots_;
    policy["blocked_commands"] = blocked_commands_;
    return policy;
}

void PolicyManager::save() const {
    std::error_code error;
    std::filesystem::create_directories(config_dir_, error);
    if (error) {
        throw std::runtime_error("cannot create the configuration directory " +
                                 paths::utf8(config_dir_) + ": " + error.message());
    }
    // The document is built from memory alone, so other members that the file on disk may hold are
    // not carried into it; change_policy_file is the path that keeps them.
    Json policy = to_json();
    policy["updated_at"] = clock_.utc_now();
    json_text::write_file(policy_file_, policy);
}

bool PolicyManager::granted(std::string_view permission) const {
    const auto it = permissions_.find(permission);
    // A missing name counts as denied, and so does a value that is_unset reports as unset.
    return it != permissions_.end() && !json_value::is_unset(*it);
}

PolicyManager& get_policy_manager(const Paths& paths, const std::optional<std::string>& user_id,
                                  const std::optional<std::string>& device_id) {
    // Built on the first call from that call's arguments; later calls get the same manager and
    // their arguments have no effect. The language makes the construction safe across threads, but
    // not later use of the object, which has no lock here.
    static PolicyManager manager(paths, user_id, device_id);
    return manager;
}

PolicyManager& get_policy_manager(const std::optional<std::string>& user_id,
                                  const std::optional<std::string>& device_id) {
    return get_policy_manager(resolve_paths(), user_id, device_id);
}

}  // namespace orva
