// orva modules: the suite's modules, as the Local Bridge knows them.

#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/bridge/module_manager.h"
#include "orva_client_sdk/client_sdk.h"
#include "orva_core/unicode.h"

namespace orva::cli {

namespace {

// The arguments as typed; the payload stays text until the callback parses it.
struct LaunchArguments {
    std::string module_id;
    std::string payload;
};

// Makes nothing, despite its name: it hands out the SDK's own manager. The callbacks call it, so
// the SDK is not asked for while the tree is built.
const ModuleManager& make_manager(const CliContext& context) {
    return context.sdk().modules();
}

}  // namespace

void add_modules_commands(CLI::App& app, CliContext& context) {
    auto* modules = app.add_subcommand("modules", "the suite's modules through the Local Bridge");
    modules->require_subcommand(1);

    modules->add_subcommand("list", "the modules as a map; {} when the bridge cannot answer")
        ->callback([&context] { print_json(make_manager(context).list_modules()); });

    auto arguments = std::make_shared<LaunchArguments>();
    auto* launch = modules->add_subcommand(
        "launch",
        "launch a module; prints the bridge's reply, or success false and the error (exit 1)");
    launch->add_option("ID", arguments->module_id, "the module's id")->required();
    launch->add_option("PAYLOAD_JSON", arguments->payload, "the payload, a JSON object")
        ->required();
    launch->callback([&context, arguments] {
        // Both arguments are checked before the manager is asked for, so a call refused here never
        // reaches the bridge.
        const Json payload = parse_json_object_argument(arguments->payload, "PAYLOAD_JSON");
        unicode::require_utf8(arguments->module_id, "ID");  // a wrong call, not a failed launch
        // A failed launch comes back as a record with success false, so it is printed like a
        // reply, and the exit code is 1.
        print_record(make_manager(context).launch_module(arguments->module_id, payload));
    });
}

}  // namespace orva::cli
