// The commands that describe orva's command tree: `orva help` and the bash completion, which
// must stay in step with the commands that the program has.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "orva_core/platform.h"
#include "tests/support/orva_cli.h"
#include "tests/support/test_platform.h"

namespace orva {
namespace {

using test::run_orva;
using Words = std::vector<std::string>;

// The completion is a bash script, which Windows neither runs nor installs.
constexpr const char* no_bash = "bash completion belongs to the Linux package";

// The subcommand names in the "Subcommands:" section of a help text.
std::set<std::string> subcommands_of_help(const std::string& help) {
    std::set<std::string> names;
    std::istringstream lines(help);
    std::string line;
    bool in_section = false;
    while (std::getline(lines, line)) {
        if (line == "Subcommands:") {
            in_section = true;
        } else if (in_section && line.starts_with("  ") && line.size() > 2 && line[2] != ' ') {
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        } else if (in_section && !line.empty()) {
            in_section = false;
        }
    }
    return names;
}

std::string help_of(const Words& command) {
    Words call = command;
    call.push_back("--help");
    const auto result = run_orva(call);
    EXPECT_EQ(result.exit_code, 0) << testing::PrintToString(call);
    return result.output;
}

// What the built completion script offers after `orva <command> `, as bash runs it.
Words completion_after(const Words& command) {
    const auto script =
        test::built_program("orva").parent_path() / "../share/bash-completion/completions/orva";
    std::string words = "orva";
    for (const std::string& word : command) {
        words += " " + word;
    }
    const std::string program = "source \"$1\"; COMP_WORDS=(" + words +
                                " ''); COMP_CWORD=${#COMP_WORDS[@]}; ((COMP_CWORD--)); _orva; "
                                "printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto result = process::run({"bash", "-c", program, "_", script.string()});
    EXPECT_EQ(result.exit_code, 0);
    Words offered;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            offered.push_back(line);
        }
    }
    return offered;
}

// Every command of the tree, found through the help texts alone, top level first.
std::vector<Words> every_command() {
    std::vector<Words> commands{{}};
    for (std::size_t at = 0; at < commands.size(); ++at) {
        const Words command = commands[at];
        for (const std::string& name : subcommands_of_help(help_of(command))) {
            if (name != "help") {  // its words are commands again, checked on their own
                Words sub = command;
                sub.push_back(name);
                commands.push_back(sub);
            }
        }
    }
    return commands;
}

TEST(Completion, OffersTheCommandsThatTheHelpLists) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << no_bash;
    }
    const std::vector<Words> commands = every_command();
    ASSERT_GT(commands.size(), 10u);  // the walk went down the tree
    for (const Words& command : commands) {
        SCOPED_TRACE("orva " + testing::PrintToString(command));
        std::set<std::string> offered_commands;
        for (const std::string& word : completion_after(command)) {
            if (!word.starts_with("-")) {
                offered_commands.insert(word);
            }
        }
        EXPECT_EQ(offered_commands, subcommands_of_help(help_of(command)));
    }
}

TEST(Completion, OffersOptionsAndTheCommandsAfterHelp) {
    if constexpr (platform::is_windows) {
        GTEST_SKIP() << no_bash;
    }
    const Words top = completion_after({});
    for (const char* option : {"--config-dir", "--version", "--help"}) {
        EXPECT_NE(std::find(top.begin(), top.end(), option), top.end()) << option;
    }
    const Words project = completion_after({"--config-dir", "/tmp/x", "context", "project"});
    EXPECT_NE(std::find(project.begin(), project.end(), "--max-files"), project.end());
    Words after_help = completion_after({"help"});
    std::sort(after_help.begin(), after_help.end());
    Words listed;
    for (const std::string& name : subcommands_of_help(help_of({}))) {
        listed.push_back(name);
    }
    EXPECT_EQ(after_help, listed);
}

TEST(Help, IsTheHelpOfTheCommandNamed) {
    for (const Words& command :
         std::vector<Words>{{}, {"db"}, {"auth", "token"}, {"context", "project"}}) {
        SCOPED_TRACE(testing::PrintToString(command));
        Words call{"help"};
        call.insert(call.end(), command.begin(), command.end());
        const auto result = run_orva(call);
        EXPECT_EQ(result.exit_code, 0) << result.error_output;
        EXPECT_EQ(result.output, help_of(command));
    }
}

TEST(Help, OfACommandThatIsNotThereIsAWrongCall) {
    for (const Words& call : std::vector<Words>{{"help", "nope"}, {"help", "db", "nope"}}) {
        const auto result = run_orva(call);
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error_output.find("'nope'"), std::string::npos) << result.error_output;
    }
}

}  // namespace
}  // namespace orva
