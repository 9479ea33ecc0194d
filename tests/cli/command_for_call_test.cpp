// The program builds only the part of its command tree that a call needs: every call must be
// read exactly as the whole tree reads it, help, wrong calls and values included.

#include <gtest/gtest.h>

#include <sstream>

#include <CLI/CLI.hpp>

#include "cli/command_tree.h"
#include "cli/orva_app.h"

namespace orva::cli {
namespace {

using Words = std::vector<std::string>;

// Thrown where the commands' actions would begin: CLI11 calls pre_callback once the whole line
// is parsed and validated, so no test call runs a command.
struct Parsed {};

class ParseOnly : public CLI::App {
    void pre_callback() override { throw Parsed{}; }
};

// What a parse of `words` (after the program's name) comes to: the message and exit code of a
// CLI11 error with what the program prints for it, or the commands chosen and the global
// options' values.
std::string outcome(const Words& words, bool whole_tree) {
    Words arguments{"orva"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    ParseOnly app;
    CliContext context;
    if (whole_tree) {
        add_orva_commands(app, context);
    } else {
        add_orva_commands_for(app, context, arguments);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    std::ostringstream out;
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::Error& e) {
        std::ostringstream err;
        const int code = app.exit(e, out, err);
        return "error " + std::to_string(code) + ": " + e.what() + "\n" + out.str() + err.str();
    } catch (const Parsed&) {
    }
    for (const CLI::App* command = &app; !command->get_subcommands().empty();) {
        command = command->get_subcommands().front();
        out << command->get_name() << ' ';
    }
    out << "config-dir=" << context.config_dir_option << " quiet=" << context.quiet;
    return out.str();
}

TEST(CommandForCall, EveryCommandsHelpIsTheWholeTreesHelp) {
    CLI::App whole;
    CliContext context;
    add_orva_commands(whole, context);
    for (const ListedCommand& listed : every_listed_command(whole)) {
        Words call = listed.words;
        call.push_back("--help");
        EXPECT_EQ(outcome(call, false), outcome(call, true)) << joined(call, " ");
    }
}

TEST(CommandForCall, CallsAreReadAsTheWholeTreeReadsThem) {
    const Words cases[] = {
        {},
        {"--version"},
        {"-q", "--version"},
        {"--version", "db", "ready"},
        {"-h"},
        {"-qh", "db"},
        {"--config-dir"},
        {"--config-dir", "db"},
        {"--config-dir", "db", "ready"},
        {"--config-dir=/x", "-q", "db", "ready"},
        {"--quiet", "--config-dir", "/x", "db", "ready"},
        {"db", "ready", "--config-dir", "/y", "-q"},
        {"db"},
        {"db", "nonsense"},
        {"db", "ready", "extra"},
        {"db", "ready", "--bogus"},
        {"db", "ready", "config", "show"},
        {"db", "help"},
        {"vault", "graph", "--help"},
        {"help", "db", "ready"},
        {"completion", "bash"},
        {"man-page"},
        {"vualt"},
        {"--bogus", "db", "ready"},
        {"config", "show", "--", "db"},
    };
    for (const Words& call : cases) {
        EXPECT_EQ(outcome(call, false), outcome(call, true)) << joined(call, " ");
    }
}

}  // namespace
}  // namespace orva::cli
