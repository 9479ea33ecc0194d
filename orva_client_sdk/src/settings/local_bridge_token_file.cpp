/*
 * Reads the Local Bridge's token file and answers from it which device id it holds and whether it
 * points to a bridge other than the SDK's own. A missing or unreadable file becomes an empty
 * object, which the two readers treat as no id and no bridge.
 */
#include "settings/local_bridge_token_file.h"

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_core/json_value.h"
#include "orva_core/optional_json_file.h"

namespace orva::local_bridge {

Json read_token_file(const std::filesystem::path& config_dir) {
    // The Local Bridge may be rewriting the file; an unreadable one counts as absent.
    return json_text::read_optional_object(config_dir / token_file_name).value_or(Json::object());
}

std::string token_file_device_id(const std::filesystem::path& config_dir) {
    const Json content = read_token_file(config_dir);
    const Json& id = json_value::member(content, "device_id");
    return id.is_string() || id.is_number() ? json_value::text_form(id) : std::string();
}

bool suite_bridge_present(const std::filesystem::path& config_dir) {
    const Json file = read_token_file(config_dir);
    const auto service = file.find("service");
    // A file without a service member counts as the suite's; only own_service_name rules it out.
    return !file.empty() && (service == file.end() || *service != own_service_name);
}

}  // namespace orva::local_bridge
