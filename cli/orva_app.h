#pragma once

// orva's whole command tree, apart from the program that parses its arguments with it, so
// that tests and the fuzz target of the command line parse with exactly the program's tree.

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace orva::cli {

// Adds every option and command of orva to `app`; the options write into `context`, which
// must outlive every parse.
void add_orva_commands(CLI::App& app, CliContext& context);

// Adds what a parse of `arguments` (the program's name first) needs, which the parse treats
// exactly as the whole tree would: orva's own options and, when the arguments name one of
// orva's commands after nothing but --config-dir and --quiet and name no other, that command
// alone; no command when they name none and ask for no help (--version, a missing command);
// otherwise every command. Building all of them is most of the start of a command that does
// little.
void add_orva_commands_for(CLI::App& app, CliContext& context,
                           const std::vector<std::string>& arguments);

}  // namespace orva::cli
