#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva::cli {

void add_projects_commands(CLI::App& app, CliContext& context) {
    auto* projects = app.add_subcommand("projects", "project folders in the shared store");
    projects->require_subcommand(1);

    auto path = std::make_shared<std::string>();
    auto* register_command =
        projects->add_subcommand("register", "register a project folder; prints id, path, name");
    register_command->add_option("PATH", *path, "the project folder")->required();
    register_command->callback([&context, path] {
        print_json(get_shared_store(context.config_dir())->register_project(*path));
    });

    projects->add_subcommand("list", "the registered projects, most recently used first")
        ->callback(
            [&context] { print_json(get_shared_store(context.config_dir())->list_projects()); });
}

}  // namespace orva::cli
