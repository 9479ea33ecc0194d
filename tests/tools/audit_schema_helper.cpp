// Creates the audit log's schema from a process of its own, at a signal, and records one row:
// started twice at once, it shows what two applications starting together leave behind.
//
// usage: audit_schema_helper GO_FILE DEVICE_ID   (APPDATA names the folder to use)

#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "orva_client_sdk/tools/audit.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: audit_schema_helper GO_FILE DEVICE_ID\n";
        return 2;
    }
    const std::filesystem::path go_file = argv[1];
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(go_file)) {
        if (std::chrono::steady_clock::now() > give_up) {
            std::cerr << "no signal at " << go_file << '\n';
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    try {
        const orva::AuditLogger logger(orva::resolve_paths(), std::nullopt, std::string(argv[2]));
        orva::AuditAction action;
        action.action_type = "tool_executed";
        action.tool_name = "read_file";
        action.success = true;
        logger.log_action(action);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
