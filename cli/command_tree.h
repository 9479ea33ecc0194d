#pragma once

// Walking orva's own command tree, for the commands that describe it (help, completion, the
// manual page), so that each describes every command that the program has.

#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace orva::cli {

// The subcommands of `command` that its help lists: named ones outside the hidden group.
std::vector<const CLI::App*> listed_subcommands(const CLI::App& command);

// The subcommand of `command` named `name` (hidden ones included), or nullptr.
const CLI::App* find_subcommand(const CLI::App& command, const std::string& name);

// The options of `command` that its help lists (positional arguments included), in order.
std::vector<const CLI::Option*> listed_options(const CLI::App& command);

// A listed command and the words that call it ("db", "ready"; none for orva itself).
struct ListedCommand {
    std::vector<std::string> words;
    const CLI::App* command;
};

// `app` and every listed command below it, each before its own subcommands.
std::vector<ListedCommand> every_listed_command(const CLI::App& app);

// What a shell may offer after the command at each path ("db/ready"; "" for orva itself):
// its listed subcommands, then its options' names; after "help", the top-level commands.
using Offers = std::map<std::string, std::vector<std::string>>;
Offers completion_offers(const CLI::App& app);

// The paths of `offers` below orva itself, in order: the words a completion walks through.
std::vector<std::string> subcommand_paths(const Offers& offers);

// `words` joined by `separator`.
std::string joined(const std::vector<std::string>& words, const std::string& separator);

}  // namespace orva::cli
