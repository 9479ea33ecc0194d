#include "orva_client_sdk/client_sdk.h"

#include <mutex>
#include <utility>

#include "orva_client_sdk/sdk_sync_writers.h"
#include "orva_client_sdk/settings/config_dir.h"
#include "orva_client_sdk/settings/sdk_config.h"
#include "orva_client_sdk/store/migration_runner.h"
#include "summit_module/project_scanner.h"

namespace orva {

namespace {

// Steps 1 and 2 of the construction: the directory must exist and the database must be
// ready before the store is taken.
std::filesystem::path ready_config_dir(const std::filesystem::path& folder) {
    std::filesystem::path config_dir = create_folder(folder);
    ensure_shared_store_ready(config_dir);
    return config_dir;
}

Json local_project_scan(const std::string& project_path) {
    return summit_module::collect_project_context(project_path);
}

}  // namespace

ORVAClientSDK::ORVAClientSDK(const std::optional<std::filesystem::path>& config_path)
    : ORVAClientSDK(resolve_paths(config_path)) {}

ORVAClientSDK::ORVAClientSDK(Paths paths)
    : paths_(std::move(paths)),
      config_dir_(ready_config_dir(paths_.config_dir)),
      store_(get_shared_store(paths_)),
      config_(sdk_config::load(config_dir_)),
      auth_(std::make_shared<ORVAAuth>(config_dir_)),
      sync_(config_dir_, auth_, get_server_url(), sdk_sync_writers()),
      projects_(config_dir_, auth_, get_local_bridge_url(), &local_project_scan),
      conversations_(config_dir_, auth_.get()),
      tools_(paths_, auth_, get_local_bridge_url()),
      modules_(config_dir_, auth_, get_local_bridge_url()),
      vault_(paths_) {}

std::string ORVAClientSDK::get_server_url() const {
    return sdk_config::server_url(config_);
}

std::string ORVAClientSDK::get_local_bridge_url() const {
    return sdk_config::local_bridge_url(config_);
}

void ORVAClientSDK::_load_config() {
    config_ = sdk_config::load(config_dir_);
}

void ORVAClientSDK::_save_config() const {
    sdk_config::save(config_dir_, config_);
}

bool ORVAClientSDK::is_authenticated() const {
    return auth_->is_authenticated();
}

namespace {

// The process-wide facade. The window makes it on a worker while it builds its widgets, so
// every look at it holds the lock; a second caller waits for the first one's construction.
std::mutex _default_sdk_lock;
std::unique_ptr<ORVAClientSDK> _default_sdk;

}  // namespace

ORVAClientSDK& get_sdk() {
    const std::lock_guard<std::mutex> guard(_default_sdk_lock);
    if (!_default_sdk) {
        // Assigned only once the construction has finished, so a failure keeps nothing.
        _default_sdk = std::make_unique<ORVAClientSDK>();
    }
    return *_default_sdk;
}

ORVAClientSDK& get_sdk(const Paths& paths) {
    const std::lock_guard<std::mutex> guard(_default_sdk_lock);
    if (!_default_sdk) {
        _default_sdk = std::make_unique<ORVAClientSDK>(paths);
    }
    return *_default_sdk;
}

}  // namespace orva
