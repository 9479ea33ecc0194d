#include "cli/command_tree.h"

namespace orva::cli {

std::vector<const CLI::App*> listed_subcommands(const CLI::App& command) {
    // Option groups are unnamed subcommands; hidden commands have the empty group.
    return command.get_subcommands(
        [](const CLI::App* sub) { return !sub->get_name().empty() && !sub->get_group().empty(); });
}

const CLI::App* find_subcommand(const CLI::App& command, const std::string& name) {
    for (const CLI::App* sub : command.get_subcommands({})) {
        if (!sub->get_name().empty() && sub->check_name(name)) {
            return sub;
        }
    }
    return nullptr;
}

}  // namespace orva::cli
