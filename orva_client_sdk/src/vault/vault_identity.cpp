#include "vault/vault_identity.h"

#include "orva_client_sdk/store/shared_store.h"
#include "orva_core/unicode.h"
#include "settings/local_bridge_token_file.h"

namespace orva::vault_identity {

std::pair<std::string, std::string> _device_module_ids(const std::filesystem::path& config_dir,
                                                       const SharedStore& store) {
    // Untrimmed: the vault rows keep what the Local Bridge wrote, while the queue's source
    // device id is the store's trimmed form.
    std::string device_id = local_bridge::token_file_device_id(config_dir);
    if (device_id.empty()) {
        device_id = unknown_device;
    }
    // The module id comes from the environment, whose bytes need not be UTF-8; the rows that
    // carry it are refused rather than made unreadable to the suite's other applications.
    std::string module_id = store.current_module_id(module_fallback);
    unicode::require_utf8(module_id, "ORVA_MODULE_ID");
    return {device_id, std::move(module_id)};
}

}  // namespace orva::vault_identity
