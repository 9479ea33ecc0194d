#pragma once

// Walking orva's own command tree, for the commands that describe it (help, completion).

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace orva::cli {

// The subcommands of `command` that its help lists: named ones outside the hidden group.
std::vector<const CLI::App*> listed_subcommands(const CLI::App& command);

// The subcommand of `command` named `name` (hidden ones included), or nullptr.
const CLI::App* find_subcommand(const CLI::App& command, const std::string& name);

}  // namespace orva::cli
