// orva bridge: whether the Local Bridge answers.

#include <stdexcept>

#include "cli/cli_context.h"
#include "orva_client_sdk/bridge/bridge_client.h"

namespace orva::cli {

namespace {

// The reply's body as JSON when it is JSON, else as its text.
Json reply_of(const std::string& body) {
    Json value;
    return json_text::try_parse(body, value) ? value : Json(body);
}

void show_health(const CliContext& context) {
    // /health never carries the token, so the client needs no token source.
    const BridgeClient client(context.local_bridge_url(), {});
    const http::Response response = client.health();
    Json answer = Json::object();
    answer["status"] = response.status;
    answer["reply"] = reply_of(response.body);
    print_json(answer);
    if (response.status >= 400) {
        throw RecordFailure("the Local Bridge answered /health with HTTP " +
                            std::to_string(response.status));
    }
}

}  // namespace

void add_bridge_commands(CLI::App& app, CliContext& context) {
    auto* bridge = app.add_subcommand("bridge", "the Local Bridge service");
    bridge->require_subcommand(1);
    bridge
        ->add_subcommand(
            "health",
            "GET /health (no token): status and reply; exit 1 when unreachable or unhealthy")
        ->callback([&context] { show_health(context); });
}

}  // namespace orva::cli
