#include "cli/cli_context.h"
#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva::cli {

void add_db_commands(CLI::App& app, CliContext& context) {
    auto* db = app.add_subcommand("db", "the shared database");
    db->require_subcommand(1);
    db->add_subcommand("ready", "migrate the shared database and import the previous layout")
        ->callback([&context] { print_json(ensure_shared_store_ready(context.config_dir())); });
    db->add_subcommand("check", "check that the shared database's schema is complete")
        ->callback([&context] {
            // Constructing the store runs the start-up check; its error ends the command.
            const auto store = get_shared_store(context.config_dir());
            Json result = Json::object();
            result["status"] = "ok";
            result["db_path"] = paths::utf8(store->db_path());
            print_json(result);
        });
}

}  // namespace orva::cli
