#include "orva_client_sdk/bridge/module_manager.h"

#include <exception>
#include <utility>

#include "bridge/bridge_reply.h"
#include "orva_core/unicode.h"

namespace orva {

ModuleManager::ModuleManager(std::filesystem::path config_dir, std::shared_ptr<const ORVAAuth> auth,
                             std::string local_bridge_url, BridgeTimeouts timeouts)
    : config_dir_(std::move(config_dir)),
      auth_(auth),
      client_(std::move(local_bridge_url), bridge_token_of(std::move(auth)), timeouts) {}

Json ModuleManager::list_modules() const {
    try {
        const Json body = bridge_reply::get_object(client_, local_bridge::modules_path,
                                                   client_.timeouts().request);
        const auto modules = body.find("modules");
        if (modules != body.end() && modules->is_object()) {
            return *modules;
        }
    } catch (const std::exception&) {
        // Every failure answers the empty map.
    }
    return Json::object();
}

Json ModuleManager::launch_module(const std::string& module_id, const Json& payload) const {
    Json body = Json::object();
    body["module_id"] = module_id;
    body["payload"] = payload;
    try {
        // The JSON body would carry an id that is not UTF-8 with U+FFFD in place of its bad
        // bytes: another module's id, which must not be launched in its place.
        unicode::require_utf8(module_id, "launch_module: module_id");
        return bridge_reply::post_object(client_, local_bridge::module_launch_path, body,
                                         client_.timeouts().request);
    } catch (const std::exception& e) {
        return bridge_reply::failure(e.what());
    }
}

}  // namespace orva
