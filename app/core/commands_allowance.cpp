/*
 * Compares a loaded policy with what a project needs and describes the difference.
 * commands_allowance tests the mode, then the allowed roots, then two permissions; each gap goes
 * both into the change and, as a line of text, into the list that allowance_question shows. The
 * two must stay in step, or the user would agree to something other than what is applied. The
 * policy itself is only read here.
 */
#include "app/core/commands_allowance.h"

#include <algorithm>
#include <system_error>

#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"

namespace fs = std::filesystem;

namespace quillbox {

namespace {

bool runs_commands(orva::ExecutionMode mode) {
    return mode == orva::ExecutionMode::EXECUTE_AUTO_PROJECT ||
           mode == orva::ExecutionMode::DEVELOPER || mode == orva::ExecutionMode::FULL_LOCAL;
}

bool granted(const orva::PolicyManager& policy, const char* permission) {
    return !orva::json_value::is_unset(orva::json_value::member(policy.permissions(), permission));
}

// weakly_canonical resolves links in the part of the path that exists and keeps the rest, so a
// folder not yet on disk can still be compared.
fs::path canonical_of(const fs::path& folder) {
    std::error_code error;
    const fs::path canonical = fs::weakly_canonical(fs::absolute(folder), error);
    return error ? folder : canonical;
}

bool inside_allowed_root(const orva::PolicyManager& policy, const fs::path& project) {
    // Both sides are made canonical, so a project reached through a symbolic link still matches
    // its root.
    const fs::path inside = canonical_of(project);
    return std::any_of(policy.allowed_roots().begin(), policy.allowed_roots().end(),
                       [&inside](const std::string& root) {
                           // An empty entry names no folder and is skipped before it is made
                           // absolute.
                           return !root.empty() &&
                                  orva::paths::is_within(
                                      inside, canonical_of(orva::paths::from_utf8(root)));
                       });
}

}  // namespace

CommandsAllowance commands_allowance(const orva::PolicyManager& policy, const fs::path& project) {
    CommandsAllowance allowance;
    if (!runs_commands(policy.mode())) {
        allowance.change.mode = orva::ExecutionMode::DEVELOPER;
        allowance.changes.push_back("mode: " + std::string(orva::mode_text(policy.mode())) +
                                    " \u2192 developer");
    }
    // The root is added in the same canonical form that inside_allowed_root compares.
    if (!granted(policy, "actions_outside_project") && !inside_allowed_root(policy, project)) {
        const std::string folder = orva::paths::utf8(canonical_of(project));
        allowance.change.allow_roots.push_back(folder);
        allowance.changes.push_back("allowed_roots: add " + folder);
    }
    // Each permission is judged alone: if only write_files is lacking, one grant and one line are
    // added.
    for (const char* permission : {"execute_commands", "write_files"}) {
        if (!granted(policy, permission)) {
            allowance.change.grant.emplace_back(permission);
            allowance.changes.push_back(std::string("permissions: grant ") + permission);
        }
    }
    return allowance;
}

// Check empty() first: without changes the text would still announce one.
std::string allowance_question(const orva::PolicyManager& policy,
                               const CommandsAllowance& allowance) {
    std::string text =
        "The execution policy (" + orva::paths::utf8(policy.policy_file()) + ") will change:\n";
    for (const std::string& line : allowance.changes) {
        text += "\n\u2022 " + line;
    }
    text +=
        "\n\nCommands (git, the tests) and patches can then run in this project through the "
        "Local Bridge. Change the policy?";
    return text;
}

}  // namespace quillbox
