// tool_worker: one of several processes that run tools against one Local Bridge and one
// shared database at once, started by the multi-process test.
//
//   tool_worker CONFIG_DIR BRIDGE_URL START_AT_MS WORKER COUNT
//       at START_AT_MS, run COUNT read_file requests with module "worker-WORKER" and
//       conversation "WORKER-<i>"; prints how many came back with success true
//
// The policy and the audit log are found through APPDATA, as in every application.
// Exits 0 when every request succeeded; prints the error and exits 1 otherwise.

#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/tools/tool_manager.h"

namespace {

int run(const std::vector<std::string>& args) {
    if (args.size() != 5) {
        std::cerr << "tool_worker: CONFIG_DIR BRIDGE_URL START_AT_MS WORKER COUNT\n";
        return 2;
    }
    const std::filesystem::path config_dir(args[0]);
    orva::ToolManager runner(orva::resolve_paths(config_dir),
                             std::make_shared<const orva::ORVAAuth>(config_dir), args[1]);
    std::this_thread::sleep_until(
        std::chrono::system_clock::time_point{std::chrono::milliseconds(std::stoll(args[2]))});
    const std::string worker = args[3];
    const int count = std::stoi(args[4]);
    int succeeded = 0;
    for (int i = 0; i < count; ++i) {
        orva::ToolRunOptions options;
        options.module_id = "worker-" + worker;
        options.conversation_id = worker + "-" + std::to_string(i);
        const orva::Json result =
            runner.run_tool("read_file", {{"path", "/srv/" + std::to_string(i)}}, options)
                .to_json();
        if (result.value("success", false)) {
            ++succeeded;
        } else {
            std::cerr << result.dump() << '\n';
        }
    }
    std::cout << succeeded << '\n';
    return succeeded == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "tool_worker: " << e.what() << '\n';
        return 1;
    }
}
