// orva: the suite's scriptable front over the client SDK.

#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"
#include "orva_client_sdk/core/unicode.h"
#include "quillbox_build/build_info.h"

namespace {

constexpr int exit_failure = 1;
constexpr int exit_wrong_call = 2;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"orva: settings, tokens, the shared store and context of the ORVA suite"};
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("orva ") + quillbox_build::VERSION);
    orva::cli::add_help_command(app);
    orva::cli::add_completion_command(app);

    orva::cli::CliContext context;
    app.add_option("--config-dir", context.config_dir_option,
                   "configuration directory (default: %APPDATA%/ORVA)");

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

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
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
