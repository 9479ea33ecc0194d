#pragma once

// ProjectManager: registers and lists project folders in the shared store, and has a folder
// scanned by the Local Bridge, or on this machine when the bridge cannot answer.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "orva_client_sdk/bridge/bridge_client.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAAuth;
class SharedStore;

// The local scan of a project folder: summit_module's collect_project_context at its default
// limits (80 files, 128 KiB, depth 4). It is passed in because the project scanner builds on
// this SDK, not the other way round. It must not throw.
using LocalProjectScan = std::function<Json(const std::string& project_path)>;

class ProjectManager {
public:
    // Takes the process-wide shared store for `config_dir` (get_shared_store), whose start-up
    // check may throw. `auth` may be null. Throws std::invalid_argument when `local_scan` is
    // empty.
    ProjectManager(std::filesystem::path config_dir, std::shared_ptr<const ORVAAuth> auth,
                   std::string local_bridge_url, LocalProjectScan local_scan,
                   BridgeTimeouts timeouts = {});

    // Stores or updates the project row and returns {"path": the path in normal form}.
    // A database error reaches the caller.
    Json register_project(const std::string& path);

    // The store's projects, most recently updated first, each {"id", "path", "name"}.
    // A database error reaches the caller.
    Json list_projects() const;

    // POST /project/scan {project_path}: the reply's JSON object unchanged; on any failure
    // (no connection, time-out, a status of 400 or above, a body that is not a JSON object)
    // the local scan's record. Never fails.
    Json scan_project(const std::string& path) const;

    const std::filesystem::path& config_dir() const { return config_dir_; }
    const BridgeClient& client() const { return client_; }

private:
    std::filesystem::path config_dir_;
    std::shared_ptr<const ORVAAuth> auth_;
    BridgeClient client_;
    LocalProjectScan local_scan_;
    std::shared_ptr<SharedStore> store_;
};

}  // namespace orva
