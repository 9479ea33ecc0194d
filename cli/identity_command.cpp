/*
 * Prints the ids of this device and of the current module as one JSON object, taking both from the
 * shared store.
 */
#include "cli/cli_context.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva::cli {

void add_identity_command(CLI::App& app, CliContext& context) {
    app.add_subcommand("identity", "this device's id and the current module's id")
        ->callback([&context] {
            // Opened in the callback, once --config-dir has been parsed.
            const auto store = get_shared_store(context.config_dir());
            Json result = Json::object();
            result["device_id"] = store->get_or_create_device_id();
            result["module_id"] = store->current_module_id();
            print_json(result);
        });
}

}  // namespace orva::cli
