#pragma once

// Changing the execution policy file where the user is (orva policy, the editor's Project
// menu), without a hub application: a few keys change, everything else in the file stays.

#include <optional>
#include <string>
#include <vector>

#include "orva_client_sdk/tools/policy.h"

namespace orva {

struct PolicyChange {
    std::optional<ExecutionMode> mode = std::nullopt;
    std::vector<std::string> grant{};           // permissions set to true
    std::vector<std::string> revoke{};          // permissions set to false
    std::vector<std::string> allow_roots{};     // folders added to allowed_roots
    std::vector<std::string> disallow_roots{};  // folders taken out of allowed_roots
};

// The permission names that the policy knows, in the order of its defaults.
const std::vector<std::string>& known_permissions();

// The mode that `text` names (a mode's text value or an alias, in any letter case), or
// nullopt when it names none: unlike the file's reading, a wrong word is not taken as
// suggest_only.
std::optional<ExecutionMode> mode_named(const std::string& text);

// Applies `change` to the policy file of `policy`, then reloads `policy`. Every key and value
// of the file that the change does not touch stays as it was, `updated_at` is set; a file
// that is missing, unreadable or not a JSON object is replaced by the policy in force (the
// defaults) with the change applied. Allowed roots are stored as the folders' canonical
// absolute paths and never twice; a root is taken out when it names the same folder. The
// file is replaced in one step, so a failure leaves it as it was. Throws std::runtime_error
// naming the file, or the folder that does not exist for allow_roots.
void change_policy_file(PolicyManager& policy, const PolicyChange& change);

}  // namespace orva
