/*
 * Sends one question to the AI service and prints the reply. Parsing fills a shared argument
 * record; the callback then builds a token store and an HTTP client for this one call, and
 * print_record ends the command as failed when the reply reports a failure.
 */
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "orva_client_sdk/cloud/summit_api.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/settings/sdk_config.h"

namespace orva::cli {

namespace {

struct AskArguments {
    std::string text;
    std::string context_json;
    std::optional<int> rounds;
    std::optional<std::string> conversation_id;
};

void run_ask(const CliContext& context, const AskArguments& arguments) {
    const auto config_dir = context.config_dir();
    // Declared before the client, whose token getter holds a reference to it, so it is destroyed
    // after the client.
    const ORVAAuth auth(config_dir);
    // Built as the editor builds its AI client: the settings' URL, the token store's getter.
    const SummitHttpClient client(sdk_config::server_url(sdk_config::load(config_dir)),
                                  [&auth] { return auth.get_access_token(); });
    AskOptions options;
    if (!arguments.context_json.empty()) {
        options.pc_context = parse_json_object_argument(arguments.context_json, "--context");
    }
    // Without --rounds, the value that AskOptions starts with is assigned back and stays in force.
    options.num_rounds = arguments.rounds.value_or(options.num_rounds);
    options.conversation_id = arguments.conversation_id;
    print_record(client.ask(arguments.text, options));
}

}  // namespace

void add_ask_command(CLI::App& app, CliContext& context) {
    // Shared with the callback, which runs after this function has returned; CLI11 writes the
    // parsed values into the same record.
    auto arguments = std::make_shared<AskArguments>();
    auto* ask = app.add_subcommand("ask", "send a question to the AI service and print the reply");
    ask->add_option("TEXT", arguments->text, "the question")->required();
    ask->add_option("--context", arguments->context_json, "context object as JSON");
    ask->add_option("--rounds", arguments->rounds, "number of rounds (default 3)");
    ask->add_option("--conversation", arguments->conversation_id, "conversation id");
    ask->callback([&context, arguments] { run_ask(context, *arguments); });
}

}  // namespace orva::cli
