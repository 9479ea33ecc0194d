// `orva completion bash|zsh|fish`: the shells' completion scripts. The build installs their
// output; the command is hidden from the help.

#include <iostream>

#include "cli/cli_context.h"
#include "cli/completion_scripts.h"

namespace orva::cli {

void add_completion_command(CLI::App& app) {
    auto* completion = app.add_subcommand("completion", "shell completion scripts");
    completion->group("");  // for the build, not for users
    completion->require_subcommand(1);
    completion->add_subcommand("bash", "the bash completion script")->callback([&app] {
        std::cout << bash_completion_script(app);
    });
    completion->add_subcommand("zsh", "the zsh completion script")->callback([&app] {
        std::cout << zsh_completion_script(app);
    });
    completion->add_subcommand("fish", "the fish completion script")->callback([&app] {
        std::cout << fish_completion_script(app);
    });
}

}  // namespace orva::cli
