/*
 * Writes a bash script with the command tree fixed in its case patterns, so a changed tree needs a
 * new script.
 */
#include "cli/command_tree.h"
#include "cli/completion_scripts.h"

namespace orva::cli {

std::string bash_completion_script(const CLI::App& app) {
    const Offers offers = completion_offers(app);
    const std::vector<std::string> paths = subcommand_paths(offers);
    // For `orva db ready`, path grows from empty to db to db/ready. A word that forms no known
    // path, such as an option, leaves it unchanged.
    std::string script =
        "# bash completion for orva, written by `orva completion bash` from its command tree\n"
        "_orva() {\n"
        "    local path=\"\" word i offers\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        word=${path:+$path/}${COMP_WORDS[i]}\n"
        "        case \"$word\" in\n"
        "            " +
        joined(paths, "|") +
        ") path=$word ;;\n"
        "        esac\n"
        "    done\n"
        "    case \"$path\" in\n";
    for (const auto& [path, words] : offers) {
        // The quotes make the empty path of orva itself a valid pattern.
        script += "        \"" + path + "\") offers=\"" + joined(words, " ") + "\" ;;\n";
    }
    script +=
        "    esac\n"
        "    COMPREPLY=($(compgen -W \"$offers\" -- \"${COMP_WORDS[COMP_CWORD]}\"))\n"
        "}\n"
        "complete -o default -F _orva orva\n";
    return script;
}

}  // namespace orva::cli
