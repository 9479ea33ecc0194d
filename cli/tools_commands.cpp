// orva tools: the Local Bridge's tools, and one tool request through the tool runner (the
// policy, the Local Bridge, tool_results and the audit log), as the editor sends it.

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_core/path_forms.h"

namespace orva::cli {

namespace {

struct RunArguments {
    std::string tool;
    std::string parameters;
    bool confirmed = false;
    std::optional<std::string> project;
    std::optional<std::string> module_id;
    std::optional<std::string> conversation_id;
    std::optional<std::string> project_id;
};

// The 401 text names the token file as Windows writes it; it stays so in the record, and the
// person at the terminal is told where the file is on this system.
std::string token_file_note(const CliContext& context, const Json& record) {
    const std::string error = record.value("error", std::string());
    if (record.value("_http_status", Json()) != 401 ||
        error.find("%APPDATA%\\ORVA\\local_bridge_token.json") == std::string::npos) {
        return {};
    }
    return "the token file on this system is " +
           paths::utf8(context.config_dir() / "local_bridge_token.json");
}

ToolManager make_runner(const CliContext& context) {
    context.config_dir();  // created when missing, as the facade creates it
    return ToolManager(context.paths(), context.auth(), context.local_bridge_url());
}

void run_tool(const CliContext& context, const RunArguments& arguments) {
    const Json parameters = parse_json_object_argument(arguments.parameters, "PARAMS_JSON");
    ToolManager runner = make_runner(context);
    if (arguments.project) {
        runner.set_project_path(*arguments.project);
    }
    ToolRunOptions options;
    options.conversation_id = arguments.conversation_id;
    options.project_id = arguments.project_id;
    options.module_id = arguments.module_id;
    options.confirmed = arguments.confirmed;
    Json record;
    try {
        record = runner.run_tool(arguments.tool, parameters, options).to_json();
    } catch (const ToolAuditError& e) {
        print_json(e.result().to_json());
        throw;
    }
    // A refusal or a failed request ends with exit code 1.
    print_record(record, token_file_note(context, record));
}

}  // namespace

void add_tools_commands(CLI::App& app, CliContext& context) {
    auto* tools =
        app.add_subcommand("tools", "tool requests through the policy and the Local Bridge");
    tools->require_subcommand(1);

    tools->add_subcommand("list", "the Local Bridge's tools; [] when it cannot answer")
        ->callback([&context] { print_json(make_runner(context).list_tools()); });

    auto arguments = std::make_shared<RunArguments>();
    auto* run = tools->add_subcommand(
        "run",
        "judge, send and record one tool request; prints the result record (exit 1 unless it "
        "succeeded)");
    run->add_option("TOOL", arguments->tool, "tool name, e.g. execute_command")->required();
    run->add_option("PARAMS_JSON", arguments->parameters, "the tool's parameters, a JSON object")
        ->required();
    run->add_flag("--confirmed", arguments->confirmed, "the user has confirmed the request");
    run->add_option("--project", arguments->project,
                    "the open project's folder, for the policy's containment of writes");
    run->add_option("--module", arguments->module_id, "the requesting module's id");
    run->add_option("--conversation", arguments->conversation_id, "the conversation's id");
    run->add_option("--project-id", arguments->project_id, "the project's id");
    run->callback([&context, arguments] { run_tool(context, *arguments); });
}

}  // namespace orva::cli
