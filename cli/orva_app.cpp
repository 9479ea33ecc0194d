#include "cli/orva_app.h"

#include <string>

#include "cli/exit_codes.h"
#include "quillbox_build/build_info.h"

namespace orva::cli {

void add_orva_commands(CLI::App& app, CliContext& context) {
    app.description("orva: settings, tokens, the shared store and context of the ORVA suite");
    // Arguments such as "/some/folder" are paths on every system, never options: CLI11 would
    // take them for Windows-style options there. Subcommands copy this when they are made.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("orva ") + quillbox_build::VERSION);
    add_help_command(app);
    add_completion_command(app);
    add_man_page_command(app);

    app.add_option("--config-dir", context.config_dir_option,
                   "configuration directory (default: the user's configuration folder, which "
                   "`orva config show` names)")
        ->type_name("DIR");
    app.add_flag("-q,--quiet", context.quiet, "no progress lines on standard error");

    add_config_commands(app, context);
    add_auth_commands(app, context);
    add_ask_command(app, context);
    add_workflows_commands(app, context);
    add_db_commands(app, context);
    add_identity_command(app, context);
    add_projects_commands(app, context);
    add_conversations_commands(app, context);
    add_policy_commands(app, context);
    add_audit_commands(app, context);
    add_context_commands(app, context);
    add_bridge_commands(app, context);
    add_tools_commands(app, context);
    add_modules_commands(app, context);
    add_sync_commands(app, context);
    add_vault_commands(app, context);
    add_exit_codes_to_help(app);
}

}  // namespace orva::cli
