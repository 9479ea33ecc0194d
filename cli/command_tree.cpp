/*
 * Flattens the CLI11 command tree into the lists that help and completion need. The walk goes
 * depth first through listed subcommands only, so a hidden command takes everything below it out
 * of the result. completion_offers then keys the words of each listed command by its path. The
 * pointers handed out belong to the given application and are valid only while it lives.
 */
#include "cli/command_tree.h"

namespace orva::cli {

namespace {

void collect_commands(const CLI::App& command, std::vector<std::string> words,
                      std::vector<ListedCommand>& commands) {
    // Added before the loop, so a parent precedes its subcommands: first orva with no words, then
    // "db", then "db", "ready".
    commands.push_back({words, &command});
    for (const CLI::App* sub : listed_subcommands(command)) {
        std::vector<std::string> sub_words = words;
        sub_words.push_back(sub->get_name());
        collect_commands(*sub, sub_words, commands);
    }
}

}  // namespace

std::vector<const CLI::App*> listed_subcommands(const CLI::App& command) {
    // Option groups are unnamed subcommands; hidden commands have the empty group.
    return command.get_subcommands(
        [](const CLI::App* sub) { return !sub->get_name().empty() && !sub->get_group().empty(); });
}

const CLI::App* find_subcommand(const CLI::App& command, const std::string& name) {
    // An empty filter makes CLI11 return every subcommand, hidden ones included.
    for (const CLI::App* sub : command.get_subcommands({})) {
        if (!sub->get_name().empty() && sub->check_name(name)) {
            return sub;
        }
    }
    return nullptr;
}

std::vector<const CLI::Option*> listed_options(const CLI::App& command) {
    // Hidden options have the empty group.
    return command.get_options(
        [](const CLI::Option* option) { return !option->get_group().empty(); });
}

std::vector<ListedCommand> every_listed_command(const CLI::App& app) {
    std::vector<ListedCommand> commands;
    collect_commands(app, {}, commands);
    return commands;
}

Offers completion_offers(const CLI::App& app) {
    Offers offers;
    for (const ListedCommand& listed : every_listed_command(app)) {
        // Indexing creates the entry, so a command with neither subcommands nor options still has
        // its path in the map.
        std::vector<std::string>& words = offers[joined(listed.words, "/")];
        for (const CLI::App* sub : listed_subcommands(*listed.command)) {
            words.push_back(sub->get_name());
        }
        for (const CLI::Option* option : listed_options(*listed.command)) {
            for (const std::string& name : option->get_lnames()) {
                words.push_back("--" + name);
            }
            for (const std::string& name : option->get_snames()) {
                words.push_back("-" + name);
            }
        }
    }
    // After `orva help`, the commands whose help it prints.
    std::vector<std::string> commands;
    for (const CLI::App* sub : listed_subcommands(app)) {
        commands.push_back(sub->get_name());
    }
    // Replaces what the walk gathered for help itself, its options included.
    offers["help"] = commands;
    return offers;
}

std::vector<std::string> subcommand_paths(const Offers& offers) {
    std::vector<std::string> paths;
    for (const auto& [path, words] : offers) {
        // The empty path is where a completion starts, so no typed word leads to it.
        if (!path.empty()) {
            paths.push_back(path);
        }
    }
    return paths;
}

std::string joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string text;
    for (const std::string& word : words) {
        // The separator goes in only once there is text before it: "db" and "ready" with "/" give
        // "db/ready".
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

}  // namespace orva::cli
