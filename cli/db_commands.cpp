/*
 * Prepares the shared database or checks it, in the configuration folder that the context names.
 * `ready` prints the record of the preparation; `check` opens the store and prints its path and
 * any migration lock. Explanations go to standard error, which leaves standard output as pure
 * JSON.
 */
#include <iostream>

#include "cli/cli_context.h"
#include "orva_client_sdk/store/migration_runner.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/json_value.h"
#include "orva_core/path_forms.h"

namespace orva::cli {
namespace {

void check_database(const CliContext& context) {
    // Constructing the store runs the start-up check; its error ends the command.
    const auto store = get_shared_store(context.config_dir());
    Json result = Json::object();
    result["status"] = "ok";
    result["db_path"] = paths::utf8(store->db_path());
    // Null when no lock is held. The key is printed either way, so scripts can read it without
    // testing for it.
    const Json lock = read_migration_lock(store->config_dir());
    result["migration_lock"] = lock;
    print_json(result);
    // A held lock is only a warning: nothing is thrown, and the status printed above stays ok.
    if (!lock.is_null()) {
        // A row that stays after a killed run keeps every later run from migrating.
        std::cerr << "orva: a migration lock row is held since "
                  << json_value::text_form(lock["locked_at"]) << " (UTC) by process "
                  << json_value::text_form(lock["locked_by_process"])
                  << "; migrations are skipped until it is given back or removed from the "
                     "table migration_lock\n";
    }
}

}  // namespace

void add_db_commands(CLI::App& app, CliContext& context) {
    auto* db = app.add_subcommand("db", "the shared database");
    db->require_subcommand(1);
    db->add_subcommand("ready", "migrate the shared database and import the previous layout")
        ->callback([&context] { print_record(ensure_shared_store_ready(context.config_dir())); });
    db->add_subcommand("check",
                       "check that the shared database's schema is complete, and whether a "
                       "migration lock is held")
        ->callback([&context] { check_database(context); });
}

}  // namespace orva::cli
