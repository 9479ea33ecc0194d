#pragma once

// orva's whole command tree, apart from the program that parses its arguments with it, so
// that tests and the fuzz target of the command line parse with exactly the program's tree.

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace orva::cli {

// Adds every option and command of orva to `app`; the options write into `context`, which
// must outlive every parse.
void add_orva_commands(CLI::App& app, CliContext& context);

}  // namespace orva::cli
