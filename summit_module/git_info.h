#pragma once

// The state of a project's git repository, as three short git runs tell it.

#include <chrono>
#include <string>

#include "orva_core/json_text.h"

namespace summit_module {

inline constexpr std::chrono::seconds GIT_COMMAND_TIMEOUT{6};

// Null when `project_path` has no `.git` directory (a `.git` file, as in a linked work tree,
// does not count). Otherwise `exists` (true) and, each only when its command succeeded,
// `current_branch`, `has_changes` and `recent_commits` (the last five one-line commits).
// A git that is missing or hangs ends the sequence; what was read before stays. Never throws.
orva::Json _get_git_info(const std::string& project_path);

}  // namespace summit_module
