/*
 * Registers and lists projects through the shared store of the configuration folder, and scans a
 * project by asking the Local Bridge first and a caller-supplied function second. Registration and
 * listing reshape the store's records into smaller objects and do not use the bridge.
 */
#include "orva_client_sdk/bridge/project_manager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "bridge/bridge_reply.h"
#include "orva_client_sdk/store/shared_store.h"

namespace orva {

ProjectManager::ProjectManager(std::filesystem::path config_dir,
                               std::shared_ptr<const ORVAAuth> auth, std::string local_bridge_url,
                               LocalProjectScan local_scan, BridgeTimeouts timeouts)
    : config_dir_(std::move(config_dir)),
      auth_(auth),
      client_(std::move(local_bridge_url), bridge_token_of(std::move(auth)), timeouts),
      local_scan_(std::move(local_scan)) {
    // An empty function is refused here, before the store is opened, so that scan_project can call
    // it untested.
    if (!local_scan_) {
        throw std::invalid_argument("ProjectManager needs a local project scan");
    }
    store_ = get_shared_store(config_dir_);
}

Json ProjectManager::register_project(const std::string& path) {
    // Only the normal path is passed on, as the store computed it.
    Json answer = Json::object();
    answer["path"] = store_->register_project(path)["path"];
    return answer;
}

Json ProjectManager::list_projects() const {
    Json entries = Json::array();
    // The store names the folder root_path and callers get it as path; only these three members
    // leave the method.
    for (const Json& row : store_->list_projects()) {
        Json entry = Json::object();
        entry["id"] = row["id"];
        entry["path"] = row["root_path"];
        entry["name"] = row["name"];
        entries.push_back(std::move(entry));
    }
    return entries;
}

Json ProjectManager::scan_project(const std::string& path) const {
    Json body = Json::object();
    body["project_path"] = path;
    try {
        return bridge_reply::post_object(client_, local_bridge::project_scan_path, body,
                                         client_.timeouts().request);
    } catch (const std::exception&) {
        // A bridge that cannot answer, refuses (401) or answers nonsense: scan here instead.
    }
    // Stands outside the try, so an error of the local scan reaches the caller.
    return local_scan_(path);
}

}  // namespace orva
