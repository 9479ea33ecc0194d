// orva vault backup / delete-local / delete-all / factory-reset / restore: the destructive
// vault operations. The three that remove anything refuse to run without --yes, so that a
// slip in a script cannot wipe a vault; each makes its backup first.

#include <memory>
#include <stdexcept>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_client_sdk/vault/cleanup_manager.h"
#include "orva_core/path_forms.h"

namespace orva::cli {

namespace {

// With the user's tokens and the configured cloud service, so that project deletions made
// here reach the user's other devices on the next push.
VaultCleanupManager cleanup_manager(const CliContext& context) {
    const std::filesystem::path config_dir = context.config_dir();
    CleanupManagerArguments arguments;
    arguments.config_dir = config_dir;
    arguments.auth = std::make_shared<const ORVAAuth>(config_dir);
    arguments.server_url = sdk_config::server_url(sdk_config::load(config_dir));
    return get_cleanup_manager(arguments);
}

struct CleanupArguments {
    std::string path;
    bool confirmed = false;  // --yes; required, so a command without it never runs
};

void require_confirmation(CLI::App& command, bool& confirmed) {
    command.add_flag("--yes", confirmed, "confirm: this removes files (after backing them up)")
        ->required();
}

}  // namespace

void add_vault_cleanup_commands(CLI::App& vault, CliContext& context) {
    vault.add_subcommand("backup", "back up the global vault and the database; prints the folder")
        ->callback([&context] { print_text(cleanup_manager(context).backup_global_vault()); });

    // CLI11 writes PATH and --yes into this while it parses, so every command's callback
    // holds it: the commands keep it alive for as long as they can be parsed.
    auto args = std::make_shared<CleanupArguments>();
    auto* local = vault.add_subcommand(
        "delete-local", "back up and remove PATH/.orva/vault on this device (needs --yes)");
    local->add_option("PATH", args->path, "the project folder")->required();
    require_confirmation(*local, args->confirmed);
    local->callback([&context, args] {
        print_json(cleanup_manager(context).delete_local_project(args->path));
    });

    auto* all = vault.add_subcommand(
        "delete-all", "as delete-local, and ask every device to remove it (needs --yes)");
    all->add_option("PATH", args->path, "the project folder")->required();
    require_confirmation(*all, args->confirmed);
    all->callback([&context, args] {
        print_json(cleanup_manager(context).delete_all_devices_project(args->path));
    });

    auto* reset = vault.add_subcommand(
        "factory-reset", "back up, then remove the database and the global vault (needs --yes)");
    require_confirmation(*reset, args->confirmed);
    reset->callback([&context, args] {
        (void)args;
        print_json(cleanup_manager(context).factory_reset_local());
    });

    auto* restore = vault.add_subcommand(
        "restore", "put a global-vault backup back (vault merged, db replaced)");
    restore->add_option("BACKUP_DIR", args->path, "the backup folder")->required();
    restore->callback([&context, args] {
        const Json result =
            cleanup_manager(context).restore_from_backup(paths::from_utf8(args->path));
        if (result.value("status", "") != "ok") {
            throw std::runtime_error(result.value("message", "restore failed"));
        }
        print_json(result);
    });
}

}  // namespace orva::cli
