#pragma once

// What "Allow commands in this project…" changes in the execution policy so that the tool
// requests of the editor run in a project: a mode that runs commands, the project among the
// allowed roots, and the grants to run commands and write files. Only what is missing
// changes; the question names each change before it is made.

#include <filesystem>
#include <string>
#include <vector>

#include "orva_client_sdk/tools/policy_change.h"

namespace quillbox {

struct CommandsAllowance {
    orva::PolicyChange change;
    std::vector<std::string> changes;  // one line of text for each, in the order above
    bool empty() const { return changes.empty(); }
};

// The changes that `policy`, as loaded, needs for commands and writes to run in `project`.
// The modes that run project commands (execute_safe, developer, full_local) are judged alike,
// so any of them stays; another becomes developer. A project inside an allowed root, or a
// policy that grants actions outside the project, needs no root.
CommandsAllowance commands_allowance(const orva::PolicyManager& policy,
                                     const std::filesystem::path& project);

// The question asked before the change: the policy file, then each change on a line.
std::string allowance_question(const orva::PolicyManager& policy,
                               const CommandsAllowance& allowance);

}  // namespace quillbox
