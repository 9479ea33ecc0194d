// `orva help [COMMAND...]`: the help of a command, exactly as `orva COMMAND... --help`
// prints it.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/command_tree.h"

namespace orva::cli {

namespace {

void print_help(const CLI::App& app, const std::vector<std::string>& words) {
    const CLI::App* target = &app;
    std::string name = app.get_name();  // the usage line names the whole call
    for (const std::string& word : words) {
        target = find_subcommand(*target, word);
        if (target == nullptr) {
            throw CLI::ValidationError("help", "orva has no command '" + word + "' there");
        }
        name += " " + target->get_name();
    }
    // Not target->help(): on the top level that would describe the help command itself,
    // which is the subcommand being run.
    std::cout << target->get_formatter()->make_help(target, name, CLI::AppFormatMode::Normal);
    throw CLI::Success();  // the help is all the output, as with --help
}

}  // namespace

void add_help_command(CLI::App& app) {
    auto words = std::make_shared<std::vector<std::string>>();
    auto* help = app.add_subcommand("help", "the help of a command (orva help db ready)");
    help->add_option("command", *words, "the command and its subcommands");
    help->callback([&app, words] { print_help(app, *words); });
}

}  // namespace orva::cli
