// orva-bridge-serve: the process of `orva bridge serve`, which hands itself over to this
// helper once it knows the folder and the port, so that `orva` itself links no HTTP server.
// Called as: orva-bridge-serve --config-dir DIR --port N. Its messages and exit codes are
// those of `orva`.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "local_bridge/local_bridge_service.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/settings/paths.h"
#include "orva_core/command_line.h"
#include "orva_core/path_forms.h"
#include "orva_core/stop_watch.h"

namespace {

constexpr int exit_failure = 1;
constexpr int exit_wrong_call = 2;

void serve(orva::local_bridge_service::ServiceOptions options) {
    options.log = &std::cerr;
    orva::local_bridge_service::LocalBridgeService service(options);
    // Before the service's threads start, so that they leave the stop signals to it.
    const orva::StopWatch stop_watch([&service] { service.stop(); });
    service.bind();
    std::cerr << "Local Bridge listening on http://127.0.0.1:" << service.port() << " (token in "
              << orva::paths::utf8(options.paths.config_dir / orva::local_bridge::token_file_name)
              << "); Ctrl+C stops it\n"
              << std::flush;
    service.run();
    std::cerr << "Local Bridge stopped\n";
}

}  // namespace

int main(int argc, char** argv) {
    orva::command_line::use_utf8_console();
    const std::vector<std::string> arguments = orva::command_line::utf8_arguments(argc, argv);
    if (arguments.size() != 5 || arguments[1] != "--config-dir" || arguments[3] != "--port") {
        std::cerr << "orva-bridge-serve is started by `orva bridge serve`\n";
        return exit_wrong_call;
    }
    try {
        orva::local_bridge_service::ServiceOptions options;
        options.paths = orva::resolve_paths(orva::paths::from_utf8(arguments[2]));
        options.port = std::stoi(arguments[4]);
        serve(options);
    } catch (const std::exception& e) {
        std::cerr << "orva: " << e.what() << '\n';
        return exit_failure;
    }
    return 0;
}
