#include <exception>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_client_sdk/core/json_text.h"

namespace orva::local_bridge {

Json read_token_file(const std::filesystem::path& config_dir) {
    const auto path = config_dir / token_file_name;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return Json::object();
    }
    try {
        Json data = json_text::read_file(path);
        return data.is_object() ? data : Json::object();
    } catch (const std::exception&) {
        // The Local Bridge may be rewriting the file; an unreadable one counts as absent.
        return Json::object();
    }
}

}  // namespace orva::local_bridge
