/*
 * Builds the fish script as text: a function that walks the words already typed down the command
 * tree, then prints the words offered at the place it reached. The walk and the answers come from
 * the same offers, so a place that the walk can reach is one the tree has.
 */
#include "cli/command_tree.h"
#include "cli/completion_scripts.h"

namespace orva::cli {

std::string fish_completion_script(const CLI::App& app) {
    const Offers offers = completion_offers(app);
    const std::vector<std::string> paths = subcommand_paths(offers);
    std::string script =
        "# fish completion for orva, written by `orva completion fish` from its command tree\n"
        "function __orva_offers\n"
        "    set -l at ''\n"
        "    set -l typed (commandline -opc)\n"
        "    set -e typed[1]\n"
        "    for word in $typed\n"
        "        set -l next $word\n"
        "        test -n \"$at\"; and set next \"$at/$word\"\n"
        "        switch $next\n"
        "            case " +
        joined(paths, " ") +
        "\n"
        "                set at $next\n"
        "        end\n"
        "    end\n"
        "    switch $at\n";
    for (const auto& [path, words] : offers) {
        script += "        case '" + path + "'\n";
        // A place without words keeps an empty case: printf with no arguments would still print a
        // blank line as an offer.
        if (!words.empty()) {
            script += "            printf '%s\\n' " + joined(words, " ") + "\n";
        }
    }
    script +=
        "    end\n"
        "end\n"
        "# Files stay offered beside the words, since most arguments are files and folders.\n"
        "complete -c orva -a '(__orva_offers)'\n";
    return script;
}

}  // namespace orva::cli
