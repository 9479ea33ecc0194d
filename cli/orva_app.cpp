#include "cli/orva_app.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "cli/exit_codes.h"
#include "quillbox_build/build_info.h"

namespace orva::cli {

namespace {

struct Command {
    const char* name;
    void (*add)(CLI::App& app, CliContext& context);
};

// The commands that act, in the order of the help. help, completion and man-page describe
// the whole tree and are not among them.
constexpr Command acting_commands[] = {
    {"config", add_config_commands},
    {"auth", add_auth_commands},
    {"ask", add_ask_command},
    {"workflows", add_workflows_commands},
    {"db", add_db_commands},
    {"identity", add_identity_command},
    {"projects", add_projects_commands},
    {"conversations", add_conversations_commands},
    {"policy", add_policy_commands},
    {"audit", add_audit_commands},
    {"context", add_context_commands},
    {"bridge", add_bridge_commands},
    {"tools", add_tools_commands},
    {"modules", add_modules_commands},
    {"sync", add_sync_commands},
    {"vault", add_vault_commands},
};

// orva's options, and what every level of the tree has.
void add_options(CLI::App& app, CliContext& context) {
    app.description("orva: settings, tokens, the shared store and context of the ORVA suite");
    // Arguments such as "/some/folder" are paths on every system, never options: CLI11 would
    // take them for Windows-style options there. Subcommands copy this when they are made.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", std::string("orva ") + quillbox_build::VERSION);
    app.add_option("--config-dir", context.config_dir_option,
                   "configuration directory (default: the user's configuration folder, which "
                   "`orva config show` names)")
        ->type_name("DIR");
    app.add_flag("-q,--quiet", context.quiet, "no progress lines on standard error");
}

const Command* acting_command_named(const std::string& word) {
    const auto found = std::find_if(std::begin(acting_commands), std::end(acting_commands),
                                    [&](const Command& command) { return word == command.name; });
    return found == std::end(acting_commands) ? nullptr : found;
}

bool names_any_command(const std::string& word) {
    return acting_command_named(word) != nullptr || word == "help" || word == "completion" ||
           word == "man-page";
}

// What the arguments ask for, read the way the whole tree would read them.
struct Call {
    const Command* command = nullptr;  // the one acting command named
    bool needs_every_command = false;  // help, or anything read otherwise
};

Call call_of(const std::vector<std::string>& arguments) {
    Call call;
    std::size_t i = 1;
    // orva's own options that cannot change what the rest means.
    while (i < arguments.size()) {
        const std::string& word = arguments[i];
        if (word == "-q" || word == "--quiet" || word == "--version" ||
            word.starts_with("--config-dir=")) {
            ++i;
        } else if (word == "--config-dir" && i + 1 < arguments.size()) {
            i += 2;
        } else {
            break;
        }
    }
    if (i == arguments.size()) {
        return call;  // no command: --version, or a missing command
    }
    call.command = acting_command_named(arguments[i]);
    const bool another_named = std::any_of(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                           arguments.end(), names_any_command);
    call.needs_every_command = call.command == nullptr || another_named;
    return call;
}

}  // namespace

void add_orva_commands(CLI::App& app, CliContext& context) {
    add_options(app, context);
    add_help_command(app);
    add_completion_command(app);
    add_man_page_command(app);
    for (const Command& command : acting_commands) {
        command.add(app, context);
    }
    add_exit_codes_to_help(app);
}

void add_orva_commands_for(CLI::App& app, CliContext& context,
                           const std::vector<std::string>& arguments) {
    const Call call = call_of(arguments);
    if (call.needs_every_command) {
        add_orva_commands(app, context);
        return;
    }
    add_options(app, context);
    if (call.command != nullptr) {
        call.command->add(app, context);
    }
    add_exit_codes_to_help(app);
}

}  // namespace orva::cli
