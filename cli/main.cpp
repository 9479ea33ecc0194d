// orva: the suite's scriptable front over the client SDK.

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/exit_codes.h"
#include "cli/orva_app.h"
#include "orva_core/command_line.h"
#include "orva_core/unicode.h"

namespace {

using orva::cli::exit_failure;
using orva::cli::exit_wrong_call;

// CLI11 reports a missing subcommand before a word that it could not place, so that
// "orva vualt" would only say that a subcommand is required: the word is named instead.
std::optional<std::string> unknown_command(const CLI::App& app) {
    const std::vector<std::string> left = app.remaining(true);
    if (left.empty() || left.front().starts_with('-')) {
        return std::nullopt;
    }
    const CLI::App* deepest = &app;
    std::string path = "orva";
    while (!deepest->get_subcommands().empty()) {
        deepest = deepest->get_subcommands().front();
        path += " " + deepest->get_name();
    }
    return path + " has no command '" + left.front() + "'";
}

}  // namespace

int main(int argc, char** argv) {
    orva::command_line::use_utf8_console();
    std::vector<std::string> arguments = orva::command_line::utf8_arguments(argc, argv);
    std::vector<char*> utf8_argv;
    for (std::string& argument : arguments) {
        utf8_argv.push_back(argument.data());
    }

    CLI::App app;
    orva::cli::CliContext context;
    orva::cli::add_orva_commands_for(app, context, arguments);

    try {
        app.parse(static_cast<int>(utf8_argv.size()), utf8_argv.data());
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::RequiredError& e) {
        if (const std::optional<std::string> unknown = unknown_command(app)) {
            std::cerr << *unknown << "\nRun with --help for more information.\n";
        } else {
            app.exit(e);
        }
        return exit_wrong_call;
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return exit_wrong_call;
    } catch (const orva::unicode::InvalidUtf8Error& e) {
        // An argument (or ORVA_MODULE_ID) that the shared database cannot take.
        std::cerr << "orva: " << e.what() << '\n';
        return exit_wrong_call;
    } catch (const std::exception& e) {
        std::cerr << "orva: " << e.what() << '\n';
        return exit_failure;
    }
    return 0;
}
