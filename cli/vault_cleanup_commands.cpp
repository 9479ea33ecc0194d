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

// `operation` with a progress line for `what` while it runs; the record is printed after the
// line has gone.
template <typename Operation>
void run_with_progress(const CliContext& context, const std::string& what, Operation operation) {
    Json record;
    {
        const Progress progress = context.progress(what);
        record = operation();
    }
    print_record(record);
}

void require_confirmation(CLI::App& command, bool& confirmed) {
    command.add_flag("--yes", confirmed, "confirm: this removes files (after backing them up)")
        ->required();
}

}  // namespace

void add_vault_cleanup_commands(CLI::App& vault, CliContext& context) {
    vault.add_subcommand("backup", "back up the global vault and the database; prints the folder")
        ->callback([&context] {
            std::string folder;
            {
                const Progress progress = context.progress("backing up the global vault");
                folder = cleanup_manager(context).backup_global_vault();
            }
            print_text(folder);
        });

    auto path = std::make_shared<std::string>();
    // CLI11 writes the flag into this bool at every parse: the callbacks hold it, so that it
    // lives as long as the commands do.
    auto confirmed = std::make_shared<bool>(false);
    auto* local = vault.add_subcommand(
        "delete-local", "back up and remove PATH/.orva/vault on this device (needs --yes)");
    local->add_option("PATH", *path, "the project folder")->required();
    require_confirmation(*local, *confirmed);
    local->callback([&context, path, confirmed] {
        run_with_progress(context, "backing up and removing the vault",
                          [&] { return cleanup_manager(context).delete_local_project(*path); });
    });

    auto* all = vault.add_subcommand(
        "delete-all", "as delete-local, and ask every device to remove it (needs --yes)");
    all->add_option("PATH", *path, "the project folder")->required();
    require_confirmation(*all, *confirmed);
    all->callback([&context, path, confirmed] {
        run_with_progress(context, "backing up and removing the vault", [&] {
            return cleanup_manager(context).delete_all_devices_project(*path);
        });
    });

    auto* reset = vault.add_subcommand(
        "factory-reset", "back up, then remove the database and the global vault (needs --yes)");
    require_confirmation(*reset, *confirmed);
    reset->callback([&context, confirmed] {
        run_with_progress(context, "backing up and removing the local data",
                          [&] { return cleanup_manager(context).factory_reset_local(); });
    });

    auto* restore = vault.add_subcommand(
        "restore", "put a global-vault backup back (vault merged, db replaced)");
    restore->add_option("BACKUP_DIR", *path, "the backup folder")->required();
    restore->callback([&context, path] {
        Json result;
        {
            const Progress progress = context.progress("restoring the backup");
            result = cleanup_manager(context).restore_from_backup(paths::from_utf8(*path));
        }
        if (result.value("status", "") != "ok") {
            throw std::runtime_error(result.value("message", "restore failed"));
        }
        print_json(result);
    });
}

}  // namespace orva::cli
