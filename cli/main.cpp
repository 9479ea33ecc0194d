// orva: the suite's scriptable front over the client SDK.

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "cli/exit_codes.h"
#include "orva_core/command_line.h"
#include "orva_core/unicode.h"
#include "quillbox_build/build_info.h"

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

    CLI::App app{"orva: settings, tokens, the shared store and context of the ORVA suite"};
    // Arguments such as "/some/folder" are paths on every system, never options: CLI11 would
    // take them for Windows-style options there. Subcommands copy this when they are made.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("orva ") + quillbox_build::VERSION);
    orva::cli::add_help_command(app);
    orva::cli::add_completion_command(app);
    orva::cli::add_man_page_command(app);

    orva::cli::CliContext context;
    app.add_option("--config-dir", context.config_dir_option,
                   "configuration directory (default: the user's configuration folder, which "
                   "`orva config show` names)")
        ->type_name("DIR");
    app.add_flag("-q,--quiet", context.quiet, "no progress lines on standard error");

    orva::cli::add_config_commands(app, context);
    orva::cli::add_auth_commands(app, context);
    orva::cli::add_ask_command(app, context);
    orva::cli::add_workflows_commands(app, context);
    orva::cli::add_db_commands(app, context);
    orva::cli::add_identity_command(app, context);
    orva::cli::add_projects_commands(app, context);
    orva::cli::add_conversations_commands(app, context);
    orva::cli::add_policy_commands(app, context);
    orva::cli::add_audit_commands(app, context);
    orva::cli::add_context_commands(app, context);
    orva::cli::add_bridge_commands(app, context);
    orva::cli::add_tools_commands(app, context);
    orva::cli::add_modules_commands(app, context);
    orva::cli::add_sync_commands(app, context);
    orva::cli::add_vault_commands(app, context);
    orva::cli::add_exit_codes_to_help(app);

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
