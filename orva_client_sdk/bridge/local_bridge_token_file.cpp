#include <exception>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/core/json_text.h"
#include "orva_client_sdk/core/json_value.h"

namespace orva::local_bridge {

TokenFile read_token_file(const std::filesystem::path& config_dir) {
    const auto path = config_dir / token_file_name;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return {};
    }
    try {
        const Json data = json_text::read_file(path);
        return {json_value::member_text(data, "local_bridge_token"),
                json_value::member_text(data, "device_id")};
    } catch (const std::exception&) {
        // The Local Bridge may be rewriting the file; an unreadable one counts as absent.
        return {};
    }
}

}  // namespace orva::local_bridge
