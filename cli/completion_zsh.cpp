#include "cli/command_tree.h"
#include "cli/completion_scripts.h"

namespace orva::cli {

// The file is an autoloaded function (`_orva` in a folder of fpath): its body defines the
// function and runs it, the usual form for a completion that is also sourced by hand.
std::string zsh_completion_script(const CLI::App& app) {
    const Offers offers = completion_offers(app);
    const std::vector<std::string> paths = subcommand_paths(offers);
    // `path` is zsh's own array of PATH; the walk keeps its place in `at`.
    std::string script =
        "#compdef orva\n"
        "# zsh completion for orva, written by `orva completion zsh` from its command tree\n"
        "_orva() {\n"
        "    local at=\"\" word i offers\n"
        "    for ((i = 2; i < CURRENT; i++)); do\n"
        "        word=${at:+$at/}${words[i]}\n"
        "        case \"$word\" in\n"
        "            (" +
        joined(paths, "|") +
        ") at=$word ;;\n"
        "        esac\n"
        "    done\n"
        "    case \"$at\" in\n";
    for (const auto& [path, words] : offers) {
        script += "        (\"" + path + "\") offers=\"" + joined(words, " ") + "\" ;;\n";
    }
    script +=
        "    esac\n"
        "    # Arguments are mostly files and folders: offered when no word of the tree fits.\n"
        "    compadd -- ${=offers} || _files\n"
        "}\n"
        "_orva \"$@\"\n";
    return script;
}

}  // namespace orva::cli
