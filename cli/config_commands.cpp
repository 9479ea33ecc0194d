#include <iostream>

#include "cli/cli_context.h"
#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_core/path_forms.h"

namespace orva::cli {

namespace {

// The settings on standard output, as scripts read them; which folder holds them, and why,
// on standard error for the person at the terminal.
void show_settings(const CliContext& context) {
    const std::filesystem::path folder = context.config_dir();
    print_json(sdk_config::load(folder));
    std::cerr << "configuration folder: " << paths::utf8(folder) << " ("
              << context.config_dir_reason() << ")\n";
}

}  // namespace

void add_config_commands(CLI::App& app, CliContext& context) {
    auto* config = app.add_subcommand("config", "the SDK's settings (sdk_config.json)");
    config->require_subcommand(1);
    config
        ->add_subcommand("show",
                         "load the settings (creating the file when missing) and print them")
        ->callback([&context] { show_settings(context); });
}

}  // namespace orva::cli
