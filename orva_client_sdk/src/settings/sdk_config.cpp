/*
 * Loads, creates and saves the SDK's JSON settings and reads the two service URLs from them. load
 * checks an existing file or writes a first one from defaults. The URL readers expect a
 * configuration of that checked shape and supply a default for a missing member.
 */
#include "orva_client_sdk/settings/sdk_config.h"

#include <stdexcept>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/cloud/cloud_contract.h"
#include "orva_core/environment.h"
#include "orva_core/path_forms.h"

namespace orva::sdk_config {

namespace {

constexpr const char* url_keys[] = {"server_url", "local_bridge_url"};

void check_shape(const Json& config, const std::filesystem::path& path) {
    if (!config.is_object()) {
        throw std::runtime_error(paths::utf8(path) + " does not hold a JSON object");
    }
    // A missing URL passes, since text_or has a default for it. One of another type is refused
    // here, where the message can name the file and the key.
    for (const char* key : url_keys) {
        const auto it = config.find(key);
        if (it != config.end() && !it->is_string()) {
            throw std::runtime_error(paths::utf8(path) + ": \"" + key + "\" is not text");
        }
    }
}

Json initial_config() {
    Json config = Json::object();
    config["server_url"] = cloud::default_server_url;
    // The variable counts only while no file exists: load saves the result, and later loads take
    // the URL from the file.
    config["local_bridge_url"] =
        environment::get("ORVA_LOCAL_BRIDGE_URL").value_or(local_bridge::default_url);
    return config;
}

std::string text_or(const Json& config, const char* key, const char* fallback) {
    const auto it = config.find(key);
    // Only a missing member gives the fallback; an empty text is returned as it is.
    return it == config.end() ? std::string(fallback) : it->get<std::string>();
}

}  // namespace

Json load(const std::filesystem::path& config_dir) {
    const auto path = config_dir / file_name;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        Json config = json_text::read_file(path);
        check_shape(config, path);
        return config;
    }
    Json config = initial_config();
    save(config_dir, config);
    return config;
}

void save(const std::filesystem::path& config_dir, const Json& config) {
    json_text::write_file(config_dir / file_name, config);
}

std::string server_url(const Json& config) {
    return text_or(config, "server_url", cloud::default_server_url);
}

std::string local_bridge_url(const Json& config) {
    return text_or(config, "local_bridge_url", local_bridge::default_url);
}

}  // namespace orva::sdk_config
