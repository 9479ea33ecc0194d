// orva projects: project folders through the project manager (the shared store, and the
// Local Bridge's scan with the local scan behind it).

#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/bridge/project_manager.h"
#include "orva_client_sdk/client_sdk.h"

namespace orva::cli {

namespace {

// Builds nothing itself: it hands out a reference reached through the context's SDK. It is called
// only inside callbacks, so registering the commands does not ask for the SDK.
ProjectManager& make_manager(const CliContext& context) {
    return context.sdk().projects();
}

}  // namespace

void add_projects_commands(CLI::App& app, CliContext& context) {
    auto* projects = app.add_subcommand("projects", "project folders in the shared store");
    projects->require_subcommand(1);

    // Shared by the option, which CLI11 fills while parsing, and by the callback, which runs after
    // this function has returned. A plain local string would be gone by then.
    auto path = std::make_shared<std::string>();
    auto* register_command =
        projects->add_subcommand("register", "register a project folder; prints its normal path");
    register_command->add_option("PATH", *path, "the project folder")->required();
    register_command->callback(
        [&context, path] { print_record(make_manager(context).register_project(*path)); });

    projects->add_subcommand("list", "the registered projects (id, path, name), most recent first")
        ->callback([&context] { print_json(make_manager(context).list_projects()); });

    auto scan_path = std::make_shared<std::string>();
    auto* scan = projects->add_subcommand(
        "scan", "the project context record from the Local Bridge, else from a local scan");
    scan->add_option("PATH", *scan_path, "the project folder")->required();
    scan->callback([&context, scan_path] {
        // Declared outside the inner block so that the progress line is cleared before the record
        // is printed. If the scan throws, unwinding clears the line too.
        Json record;
        {
            const Progress progress = context.progress("scanning the project");
            record = make_manager(context).scan_project(*scan_path);
        }
        print_record(record);
    });
}

}  // namespace orva::cli
