#pragma once

// ModuleManager: lists and launches the suite's modules through the Local Bridge. Neither
// operation fails: each answers a default or a result record.

#include <filesystem>
#include <memory>
#include <string>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;

class ModuleManager {
public:
    // `auth` may be null (no bridge token is sent then). Touches no file and no network.
    ModuleManager(std::filesystem::path config_dir, std::shared_ptr<const ORVAAuth> auth,
                  std::string local_bridge_url, BridgeTimeouts timeouts = {});

    // GET /modules: the reply's `modules` object (empty when missing); an empty object on
    // any failure (no connection, time-out, status of 400 or above, a body that is not a JSON
    // object, a `modules` that is not an object).
    Json list_modules() const;

    // POST /module/launch {module_id, payload}: the reply's JSON object unchanged; on any
    // failure (a body that is not a JSON object, a module id that is not UTF-8 included)
    // {"success": false, "error": text}.
    Json launch_module(const std::string& module_id, const Json& payload) const;

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const BridgeClient& client() const { return client_; }

private:
    std::filesystem::path config_dir_;
    std::shared_ptr<const ORVAAuth> auth_;
    BridgeClient client_;
};

}  // namespace orva
