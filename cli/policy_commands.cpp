// orva policy: what the execution policy holds, and how it judges one tool request.
// The policy is read from the user's configuration folder on its own, as every application of
// the suite reads it, so --config-dir does not move it; `policy show` names the file that was read.

#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/tools/policy.h"
#include "orva_client_sdk/tools/policy_change.h"
#include "orva_core/path_forms.h"

namespace orva::cli {

namespace {

// The default text parses to an empty object, so PARAMS_JSON can be left out on the command line.
// An empty project stands for no project.
struct CheckArguments {
    std::string tool;
    std::string parameters = "{}";
    std::string project;
};

void show_policy() {
    const PolicyManager& policy = get_policy_manager();
    Json shown = Json::object();
    shown["policy_file"] = paths::utf8(policy.policy_file());
    // update() merges the policy's own members in beside policy_file and would replace that entry
    // if to_json() ever gained a member of the same name.
    shown.update(policy.to_json());
    print_json(shown);
}

void check_request(const CheckArguments& arguments) {
    const Json parameters = parse_json_object_argument(arguments.parameters, "PARAMS_JSON");
    const PolicyManager& policy = get_policy_manager();
    // An empty folder becomes nullopt, so the policy is told that there is no project rather than
    // given one with an empty path. Passing --project "" is therefore the same as leaving it out.
    std::optional<std::string> project;
    if (!arguments.project.empty()) {
        project = arguments.project;
    }
    const PolicyDecision decision = policy.check_tool_allowed(arguments.tool, parameters, project);
    Json answer = Json::object();
    answer["allowed"] = decision.allowed;
    answer["reason"] = decision.reason;
    // Asked apart from the decision and reported even when allowed is false. A refusal is an
    // ordinary answer here and raises nothing, so a script has to read allowed instead of relying
    // on a failure.
    answer["requires_confirmation"] = policy.requires_confirmation(arguments.tool, parameters);
    print_json(answer);
}

// Changes the policy file, then shows the policy as loaded from it.
void change_policy(const PolicyChange& change) {
    // If the change throws, show_policy() is not reached, so a printed policy means that the
    // change call returned.
    change_policy_file(get_policy_manager(), change);
    show_policy();
}

// Each callback fills one field of PolicyChange and leaves the others at their defaults, which is
// how one command alters one thing. The strings are shared pointers because CLI11 writes into them
// while parsing, long after this function has returned; the callbacks' copies keep them alive.
void add_change_commands(CLI::App& policy_command) {
    CLI::App* policy = &policy_command;
    auto word = std::make_shared<std::string>();
    CLI::App* mode = policy->add_subcommand(
        "mode",
        "set the mode (observe_only, suggest_only, confirm_each, execute_confirmed, "
        "execute_auto_project, developer, full_local, or an alias); the rest stays");
    mode->add_option("MODE", *word, "the mode")->required();
    mode->callback([word] {
        const std::optional<ExecutionMode> named = mode_named(*word);
        // Thrown before change_policy(), so an unknown word never touches the file. As a CLI11
        // validation error it is reported like any other bad argument.
        if (!named) {
            throw CLI::ValidationError("MODE", "'" + *word + "' names no mode of the policy");
        }
        change_policy({.mode = named});
    });

    // Both folder commands bind this one string. That works because the parent command accepts
    // exactly one subcommand per run, so only one of them fills it.
    auto folder = std::make_shared<std::string>();
    CLI::App* allow =
        policy->add_subcommand("allow", "add a folder to allowed_roots (commands may run there)");
    allow->add_option("PATH", *folder, "the folder")->required();
    allow->callback([folder] { change_policy({.allow_roots = {*folder}}); });
    CLI::App* disallow = policy->add_subcommand("disallow", "take a folder out of allowed_roots");
    disallow->add_option("PATH", *folder, "the folder")->required();
    disallow->callback([folder] { change_policy({.disallow_roots = {*folder}}); });

    auto permission = std::make_shared<std::string>();
    CLI::App* grant = policy->add_subcommand("grant", "grant a permission (set it to true)");
    // The membership check runs during parsing, before the callback, so a misspelt permission is
    // turned away before the policy file is changed. The list of names is taken when the command
    // is registered.
    grant->add_option("PERMISSION", *permission, "the permission")
        ->required()
        ->check(CLI::IsMember(known_permissions()));
    grant->callback([permission] { change_policy({.grant = {*permission}}); });
    CLI::App* revoke = policy->add_subcommand("revoke", "refuse a permission (set it to false)");
    revoke->add_option("PERMISSION", *permission, "the permission")
        ->required()
        ->check(CLI::IsMember(known_permissions()));
    revoke->callback([permission] { change_policy({.revoke = {*permission}}); });
}

}  // namespace

void add_policy_commands(CLI::App& app, CliContext& /*context*/) {
    CLI::App* policy = app.add_subcommand(
        "policy",
        "the execution policy of the user's configuration folder (not moved by --config-dir)");
    policy->require_subcommand(1);

    policy
        ->add_subcommand("show",
                         "the policy as loaded: file, mode, permissions, roots, "
                         "blocked commands")
        ->callback(show_policy);

    auto arguments = std::make_shared<CheckArguments>();
    CLI::App* check =
        policy->add_subcommand("check", "whether a tool request would be allowed, and why not");
    check->add_option("TOOL", arguments->tool, "tool name, e.g. execute_command")->required();
    // The default shown in the help is read from the struct at this call, so it must already hold
    // its value here.
    check->add_option("PARAMS_JSON", arguments->parameters, "the tool's parameters as JSON")
        ->capture_default_str();
    check->add_option("--project", arguments->project, "the open project's folder");
    check->callback([arguments] { check_request(*arguments); });

    add_change_commands(*policy);
}

}  // namespace orva::cli
