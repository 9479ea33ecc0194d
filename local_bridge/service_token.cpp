/*
 * Rewrites the token file with a new secret at each call, while a usable device id and unrelated
 * members are carried over from the file that was there. The earlier file is read before anything
 * is written, and the token is returned only after the write.
 */
#include "local_bridge/service_token.h"

#include <algorithm>

#include "orva_client_sdk/bridge/local_bridge_contract.h"
#include "orva_core/json_text.h"
#include "orva_core/private_file.h"
#include "orva_core/uuid.h"

namespace orva::local_bridge_service {
namespace {

// 244 bits from the secure random source, as hexadecimal digits.
std::string new_token() {
    // Each UUID has 32 hexadecimal digits and 4 hyphens, so two of them leave 64 digits.
    std::string token = uuid::v4() + uuid::v4();
    std::erase(token, '-');
    return token;
}

// The members of an earlier file, when it is a JSON object; an unreadable one is replaced.
Json earlier_members(const std::filesystem::path& file) {
    Json earlier;
    try {
        earlier = json_text::read_file(file);
    } catch (const std::exception&) {
        return Json::object();
    }
    return earlier.is_object() ? earlier : Json::object();
}

}  // namespace

std::string write_token_file(const std::filesystem::path& config_dir) {
    const std::filesystem::path file = config_dir / local_bridge::token_file_name;
    const Json earlier = earlier_members(file);
    Json written = Json::object();
    written["local_bridge_token"] = new_token();
    const auto device = earlier.find("device_id");
    // A device id that is empty or not a text is replaced by a new one.
    const bool has_device = device != earlier.end() && device->is_string() &&
                            !device->get_ref<const std::string&>().empty();
    written["device_id"] = has_device ? *device : Json(uuid::v4());
    written["service"] = local_bridge::own_service_name;
    // Comes last and skips the keys already set, so an old token or service mark cannot overwrite
    // the new one.
    for (const auto& [key, value] : earlier.items()) {
        if (!written.contains(key)) {
            written[key] = value;
        }
    }
    std::filesystem::create_directories(config_dir);
    private_file::write(file, json_text::file_text(written));
    return written["local_bridge_token"].get<std::string>();
}

}  // namespace orva::local_bridge_service
