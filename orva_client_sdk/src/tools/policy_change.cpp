/*
 * Applies a set of requested changes to the policy file and brings the PolicyManager in line with
 * the result. The edits are made on a JSON copy of the file rather than on the manager, so members
 * this code does not know stay in place. The copy is written once, after the last edit, and the
 * manager is then reloaded from disk. A failure during the edits leaves the file as it was.
 */
#include "orva_client_sdk/tools/policy_change.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "orva_core/atomic_file.h"
#include "orva_core/json_text.h"
#include "orva_core/path_forms.h"
#include "orva_core/unicode.h"
#include "tools/policy_mode.h"

namespace orva {
namespace {

namespace fs = std::filesystem;

// The file's members when it holds a JSON object; else the policy in force, whole.
Json starting_point(const PolicyManager& policy) {
    Json file;
    try {
        file = json_text::read_file(policy.policy_file());
    } catch (const std::exception&) {
        // A missing or unreadable file starts from the full policy in force, so changing one
        // permission does not drop the default blocked commands.
        return policy.to_json();
    }
    return file.is_object() ? file : policy.to_json();
}

// The text under which a root is kept: its canonical path when the folder exists.
std::string root_text(const std::string& root) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(paths::from_utf8(root)), error);
    // On error the text is kept as given, so an entry that cannot be resolved can still be
    // compared and removed.
    return error ? root : paths::utf8(canonical);
}

// Both sides are resolved first, so "/work/a/../b" and "/work/b" count as one folder. An entry
// that is not a text matches nothing, which means disallow keeps it.
bool names_same_folder(const Json& entry, const std::string& root) {
    return entry.is_string() &&
           paths::same_path(root_text(entry.get<std::string>()), root_text(root));
}

Json& list_member(Json& file, const char* key) {
    // The index operator inserts a null member when the key is missing; the test below turns that,
    // or a value of another type, into an empty array. The reference points into `file`, so
    // callers edit the document itself.
    Json& member = file[key];
    if (!member.is_array()) {
        member = Json::array();
    }
    return member;
}

void allow(Json& file, const std::string& root) {
    if (!fs::is_directory(paths::from_utf8(root))) {
        throw std::runtime_error("cannot allow " + root + ": it is not a folder");
    }
    Json& roots = list_member(file, "allowed_roots");
    // Keeps a folder from being listed twice when it is asked for again under another spelling.
    const bool present = std::any_of(roots.begin(), roots.end(), [&](const Json& entry) {
        return names_same_folder(entry, root);
    });
    if (!present) {
        roots.push_back(root_text(root));
    }
}

void disallow(Json& file, const std::string& root) {
    Json& roots = list_member(file, "allowed_roots");
    Json kept = Json::array();
    // Builds a new list in the old order and drops each entry for the folder, duplicates included.
    // A root that is not listed changes nothing.
    for (const Json& entry : roots) {
        if (!names_same_folder(entry, root)) {
            kept.push_back(entry);
        }
    }
    roots = std::move(kept);
}

void set_permission(Json& file, const std::string& name, bool value) {
    Json& permissions = file["permissions"];
    if (!permissions.is_object()) {
        permissions = Json::object();
    }
    permissions[name] = value;
}

}  // namespace

const std::vector<std::string>& known_permissions() {
    static const std::vector<std::string> names = {
        "read_files",      "write_files",      "execute_commands", "browser_control",
        "internet_access", "install_packages", "delete_files",     "actions_outside_project"};
    return names;
}

std::optional<ExecutionMode> mode_named(const std::string& text) {
    const std::string word = unicode::to_lower(unicode::trim(text));
    const ExecutionMode mode = _normalize_mode(Json(word));
    // _normalize_mode answers SUGGEST_ONLY for unknown words too, so that answer counts only if
    // the word really was "suggest_only". " Suggest_Only " is accepted after trimming and
    // lower-casing, while "readonly" gives std::nullopt.
    if (mode == ExecutionMode::SUGGEST_ONLY && word != mode_text(ExecutionMode::SUGGEST_ONLY)) {
        return std::nullopt;
    }
    return mode;
}

void change_policy_file(PolicyManager& policy, const PolicyChange& change) {
    // starting_point may fall back to the manager's policy, which must reflect the disk and not an
    // earlier load.
    policy.reload();
    Json file = starting_point(policy);
    if (change.mode) {
        file["mode"] = mode_text(*change.mode);
    }
    for (const std::string& name : change.grant) {
        set_permission(file, name, true);
    }
    // Revokes run after grants, and disallowed roots after allowed ones, so a name or folder given
    // in both lists ends up denied.
    for (const std::string& name : change.revoke) {
        set_permission(file, name, false);
    }
    for (const std::string& root : change.allow_roots) {
        allow(file, root);
    }
    for (const std::string& root : change.disallow_roots) {
        disallow(file, root);
    }
    file["updated_at"] = policy.clock().utc_now();
    std::error_code error;
    fs::create_directories(policy.config_dir(), error);
    atomic_file::replace(policy.policy_file(), json_text::file_text(file));
    // Reads the file back, so the manager holds what a fresh load would give.
    policy.reload();
}

}  // namespace orva
