#pragma once

// ORVAClientSDK: the one object through which an application of the suite reaches the SDK.
// Its construction resolves and creates the configuration directory, brings the shared
// database up to date and composes the store, the settings, the token store, the sync client,
// the managers and the vault manager in that order. get_sdk keeps one facade per process.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "orva_client_sdk/bridge/module_manager.h"
#include "orva_client_sdk/bridge/project_manager.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/settings/paths.h"
#include "orva_client_sdk/store/conversations.h"
#include "orva_client_sdk/store/shared_store.h"
#include "orva_client_sdk/sync/sync_client.h"
#include "orva_client_sdk/tools/tool_manager.h"
#include "orva_client_sdk/vault/vault_manager.h"
#include "orva_core/json_text.h"

namespace orva {

class ORVAClientSDK {
public:
    // Builds every member in the order they are declared below: this process's paths
    // (resolve_paths: `config_path` when given and not empty, else the user's configuration
    // folder, %APPDATA%/ORVA, elsewhere the XDG folder), the configuration directory created
    // with its parents,
    // then a readiness run (migrations and the one-time legacy import), the process-wide
    // store for the directory (whose start-up check runs readiness again), the settings from
    // sdk_config.json (created when missing) and the members that take them. The first tool
    // runner of the process creates the process-wide policy manager and audit logger.
    // Sends nothing over the network. Catches nothing: the first failing step's error ends
    // the construction.
    explicit ORVAClientSDK(const std::optional<std::filesystem::path>& config_path = std::nullopt);
    // The same on paths that the caller resolved.
    explicit ORVAClientSDK(Paths paths);

    ORVAClientSDK(const ORVAClientSDK&) = delete;
    ORVAClientSDK& operator=(const ORVAClientSDK&) = delete;

    // The URLs of config() exactly as stored, or the built-in defaults when a key is missing.
    // The members were given the values these returned at construction.
    std::string get_server_url() const;
    std::string get_local_bridge_url() const;

    // Whether the token files hold a usable access token, read anew at every call.
    bool is_authenticated() const;

    // The paths the facade was built on; every member was given them.
    const Paths& paths() const { return paths_; }
    // The configuration directory the construction resolved and created.
    const std::filesystem::path& config_dir() const { return config_dir_; }
    // The process-wide store of config_dir().
    const std::shared_ptr<SharedStore>& store() const { return store_; }
    // sdk_config.json as read at construction.
    const Json& config() const { return config_; }
    const std::shared_ptr<ORVAAuth>& auth() const { return auth_; }
    SyncClient& sync() { return sync_; }
    ProjectManager& projects() { return projects_; }
    ConversationManager& conversations() { return conversations_; }
    ToolManager& tools() { return tools_; }  // never given a project path
    ModuleManager& modules() { return modules_; }
    VaultManager& vault() { return vault_; }

private:
    const Paths paths_;
    const std::filesystem::path config_dir_;
    const std::shared_ptr<SharedStore> store_;
    Json config_;
    const std::shared_ptr<ORVAAuth> auth_;
    SyncClient sync_;
    ProjectManager projects_;
    ConversationManager conversations_;
    ToolManager tools_;
    ModuleManager modules_;
    VaultManager vault_;

    // Reads sdk_config.json into config_, creating the file when missing (sdk_config::load
    // says what throws).
    void _load_config();
    // Writes config_ to sdk_config.json. Throws std::runtime_error naming the file.
    void _save_config() const;
};

// The process-wide facade, constructed without a configuration path (on `paths`, when given) by
// the first call and returned unchanged by every later one. A construction that fails throws
// and keeps nothing, so the next call constructs again. Not guarded against calls from several
// threads.
ORVAClientSDK& get_sdk();
ORVAClientSDK& get_sdk(const Paths& paths);

}  // namespace orva
