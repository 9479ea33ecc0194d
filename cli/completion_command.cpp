// `orva completion bash`: the bash completion script, written from the command tree itself so
// that it offers every command that the program has. The build installs its output; the
// command is hidden from the help.

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/command_tree.h"

namespace orva::cli {

namespace {

// What may follow the command at `path` ("db/ready"; "" for orva itself): its listed
// subcommands, then its options.
using Offers = std::map<std::string, std::vector<std::string>>;

void collect_offers(const CLI::App& command, const std::string& path, Offers& offers) {
    std::vector<std::string>& words = offers[path];
    for (const CLI::App* sub : listed_subcommands(command)) {
        words.push_back(sub->get_name());
        collect_offers(*sub, path.empty() ? sub->get_name() : path + "/" + sub->get_name(), offers);
    }
    for (const CLI::Option* option : command.get_options({})) {
        if (option->get_group().empty()) {
            continue;  // hidden
        }
        for (const std::string& name : option->get_lnames()) {
            words.push_back("--" + name);
        }
        for (const std::string& name : option->get_snames()) {
            words.push_back("-" + name);
        }
    }
}

std::string joined(const std::vector<std::string>& words, const std::string& separator) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

std::string bash_script(const CLI::App& app) {
    Offers offers;
    collect_offers(app, "", offers);
    std::vector<std::string> paths;
    for (const auto& [path, words] : offers) {
        if (!path.empty()) {
            paths.push_back(path);
        }
    }
    // After `orva help`, the commands whose help it prints.
    std::vector<std::string> commands;
    for (const CLI::App* sub : listed_subcommands(app)) {
        commands.push_back(sub->get_name());
    }
    offers["help"] = commands;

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
        script += "        \"" + path + "\") offers=\"" + joined(words, " ") + "\" ;;\n";
    }
    script +=
        "    esac\n"
        "    COMPREPLY=($(compgen -W \"$offers\" -- \"${COMP_WORDS[COMP_CWORD]}\"))\n"
        "}\n"
        "complete -o default -F _orva orva\n";
    return script;
}

}  // namespace

void add_completion_command(CLI::App& app) {
    auto* completion = app.add_subcommand("completion", "shell completion scripts");
    completion->group("");  // for the build, not for users
    completion->require_subcommand(1);
    completion->add_subcommand("bash", "the bash completion script")->callback([&app] {
        std::cout << bash_script(app);
    });
}

}  // namespace orva::cli
