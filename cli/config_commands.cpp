#include "cli/cli_context.h"
#include "orva_client_sdk/settings/sdk_config.h"

namespace orva::cli {

void add_config_commands(CLI::App& app, CliContext& context) {
    auto* config = app.add_subcommand("config", "the SDK's settings (sdk_config.json)");
    config->require_subcommand(1);
    config
        ->add_subcommand("show",
                         "load the settings (creating the file when missing) and print them")
        ->callback([&context] { print_json(sdk_config::load(context.config_dir())); });
}

}  // namespace orva::cli
