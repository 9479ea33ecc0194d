#include "cli/cli_context.h"

#include <iostream>

#include "orva_client_sdk/core/path_forms.h"
#include "orva_client_sdk/settings/auth.h"
#include "orva_client_sdk/settings/config_dir.h"
#include "orva_client_sdk/settings/sdk_config.h"

namespace orva::cli {

std::optional<std::filesystem::path> CliContext::explicit_config_dir() const {
    if (config_dir_option.empty()) {
        return std::nullopt;
    }
    return paths::from_utf8(config_dir_option);
}

std::filesystem::path CliContext::config_dir() const {
    return ensure_config_dir(explicit_config_dir());
}

std::string CliContext::local_bridge_url() const {
    return sdk_config::local_bridge_url(sdk_config::load(config_dir()));
}

std::shared_ptr<const ORVAAuth> CliContext::auth() const {
    return std::make_shared<const ORVAAuth>(config_dir());
}

void print_json(const Json& value) {
    std::cout << json_text::file_text(value) << '\n';
}

void print_text(const std::string& text) {
    std::cout << text << '\n';
}

Json parse_json_argument(const std::string& text, const std::string& what) {
    Json value;
    if (!json_text::try_parse(text, value)) {
        throw std::runtime_error(what + " is not valid JSON: " + text);
    }
    return value;
}

Json parse_json_object_argument(const std::string& text, const std::string& what) {
    Json value = parse_json_argument(text, what);
    if (!value.is_object()) {
        throw std::runtime_error(what + " is not a JSON object: " + text);
    }
    return value;
}

}  // namespace orva::cli
