// orva bridge: whether the Local Bridge answers, and our own Local Bridge service.

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/cli_context.h"
#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_core/path_forms.h"
#include "orva_core/program_handover.h"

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

// The port of a URL such as "http://127.0.0.1:8350"; 80 when it names none.
int port_of(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t host_start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t host_end = url.find('/', host_start);
    const std::string host = url.substr(host_start, host_end - host_start);
    const std::size_t colon = host.rfind(':');
    if (colon == std::string::npos || host.back() == ']') {
        return 80;
    }
    try {
        const int port = std::stoi(host.substr(colon + 1));
        if (port > 0 && port < 65536) {
            return port;
        }
    } catch (const std::exception&) {
    }
    throw std::runtime_error("the local_bridge_url " + url + " names no usable port");
}

void serve(const CliContext& context, std::optional<int> port_option) {
    const int port = port_option ? *port_option : port_of(context.local_bridge_url());
    // The service runs as a helper program, which alone links the HTTP server and its
    // libraries: every other command starts without them.
    hand_over_to(
        helper_program("orva-bridge-serve"),
        {"--config-dir", paths::utf8(context.config_dir()), "--port", std::to_string(port)});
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

    auto port = std::make_shared<int>(0);
    CLI::App* serve_command = bridge->add_subcommand(
        "serve",
        "serve the Local Bridge on 127.0.0.1 until stopped (Ctrl+C, SIGTERM): execute_command, "
        "read_file, write_file and list_dir, each judged by the execution policy and "
        "audited; writes a fresh local_bridge_token.json; exit 1 when the port is taken");
    CLI::Option* port_flag =
        serve_command->add_option("--port", *port, "the port (default: that of local_bridge_url)")
            ->check(CLI::Range(1, 65535));
    serve_command->callback([&context, port, port_flag] {
        serve(context, port_flag->count() > 0 ? std::optional<int>(*port) : std::nullopt);
    });
}

}  // namespace orva::cli
