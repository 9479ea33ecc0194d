#pragma once

// The shells' completion scripts for orva, each written from the command tree itself so that
// it offers every command and option that the program has. The build installs them where
// each shell looks for the completions of installed programs.

#include <string>

#include <CLI/CLI.hpp>

namespace orva::cli {

std::string bash_completion_script(const CLI::App& app);
std::string zsh_completion_script(const CLI::App& app);
std::string fish_completion_script(const CLI::App& app);

}  // namespace orva::cli
