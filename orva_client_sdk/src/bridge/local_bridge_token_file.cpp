#include "core/optional_json_file.h"
#include "orva_client_sdk/bridge/local_bridge_contract.h"

namespace orva::local_bridge {

Json read_token_file(const std::filesystem::path& config_dir) {
    // The Local Bridge may be rewriting the file; an unreadable one counts as absent.
    return json_text::read_optional_object(config_dir / token_file_name).value_or(Json::object());
}

}  // namespace orva::local_bridge
