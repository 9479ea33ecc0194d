/*
 * Registers the workflows subcommands, which save and list workflow definitions and record and
 * list their runs in the shared store. Parsing fills the argument objects, and the callbacks turn
 * them into the store's input records and print the answer, an id or a JSON list. The store is
 * fetched inside the callbacks, so registering the commands does not open it. Nothing here
 * executes a workflow: run only records one with the status it is given.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva::cli {
namespace {

struct SaveArguments {
    std::string name;
    std::string workflow_json;
    std::string id;
    std::int64_t version = 1;
    std::string project_id;
    std::string description;
};

// The unnamed namespace matters here: the tools commands have a RunArguments with other fields,
// and two different types of that name directly in orva::cli would break the one-definition rule.
struct RunArguments {
    std::string definition_id;
    std::string name;
    std::string graph_json;
    std::string status = "pending";
};

// Tells an option that was left out from one given as an empty string by asking the parser how
// often it appeared. Without --description the result is nullopt; with --description "" it is an
// empty string.
std::optional<std::string> given(const CLI::App& command, const char* option,
                                 const std::string& value) {
    if (command.count(option) == 0) {
        return std::nullopt;
    }
    return value;
}

void add_save_command(CLI::App& workflows, CliContext& context) {
    auto args = std::make_shared<SaveArguments>();
    auto* save = workflows.add_subcommand("save", "save a workflow definition; prints its id");
    save->add_option("NAME", args->name, "the workflow's name")->required();
    save->add_option("JSON", args->workflow_json, "the workflow document, a JSON object")
        ->required();
    save->add_option("--id", args->id, "the definition to replace (default: a new one)");
    save->add_option("--version", args->version, "the version to store (default: 1)")
        ->transform(fits_int64());
    save->add_option("--project", args->project_id, "the project it belongs to");
    save->add_option("--description", args->description, "a description");
    // The raw save pointer stays valid because the parent command owns its subcommands. It is
    // needed to ask, after parsing, which options were given.
    save->callback([&context, args, save] {
        WorkflowDefinitionInput input;
        input.definition_id = given(*save, "--id", args->id);
        input.name = args->name;
        // Parsed before the store is fetched below, so if parsing throws, nothing has been
        // written.
        input.workflow_json = parse_json_object_argument(args->workflow_json, "JSON");
        input.project_id = given(*save, "--project", args->project_id);
        input.description = given(*save, "--description", args->description);
        // Handed over in every case, unlike the optional fields. Saving over an existing --id
        // without --version therefore passes version 1, whatever number that definition had.
        input.version = args->version;
        print_text(get_shared_store(context.config_dir())->upsert_workflow_definition(input));
    });
}

void add_run_command(CLI::App& workflows, CliContext& context) {
    auto args = std::make_shared<RunArguments>();
    auto* run = workflows.add_subcommand("run", "record a run of a definition; prints its id");
    run->add_option("DEFINITION_ID", args->definition_id, "the definition that ran")->required();
    run->add_option("NAME", args->name, "the run's name")->required();
    run->add_option("GRAPH_JSON", args->graph_json, "the workflow graph, a JSON object")
        ->required();
    run->add_option("--status", args->status, "the run's status (default: pending)");
    run->callback([&context, args] {
        WorkflowExecutionInput input;
        input.workflow_definition_id = args->definition_id;
        input.name = args->name;
        // As in save, the JSON is parsed before the store is fetched.
        input.graph = parse_json_object_argument(args->graph_json, "GRAPH_JSON");
        input.status = args->status;
        print_text(get_shared_store(context.config_dir())->create_workflow_execution(input));
    });
}

}  // namespace

void add_workflows_commands(CLI::App& app, CliContext& context) {
    auto* workflows = app.add_subcommand("workflows", "workflow definitions and their runs");
    workflows->require_subcommand(1);
    add_save_command(*workflows, context);
    workflows->add_subcommand("list", "the definitions that are not deleted, newest first")
        ->callback([&context] {
            print_json(get_shared_store(context.config_dir())->list_workflow_definitions());
        });
    add_run_command(*workflows, context);
    auto definition_id = std::make_shared<std::string>();
    auto* runs = workflows->add_subcommand("runs", "recorded runs, newest first");
    // Not required: when it is left out, the store is asked with an empty id.
    runs->add_option("DEFINITION_ID", *definition_id, "only the runs of this definition");
    runs->callback([&context, definition_id] {
        print_json(
            get_shared_store(context.config_dir())->list_workflow_executions(*definition_id));
    });
}

}  // namespace orva::cli
