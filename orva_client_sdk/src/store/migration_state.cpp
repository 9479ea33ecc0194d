#include "orva_client_sdk/store/migration_state.h"

#include <exception>

#include "orva_client_sdk/store/store_paths.h"

namespace orva {

Json read_migration_state(const std::filesystem::path& config_dir) {
    const std::filesystem::path path = get_state_path(config_dir);
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return Json::object();
    }
    try {
        Json state = json_text::read_file(path);
        if (state.is_object()) {
            return state;
        }
    } catch (const std::exception&) {
        // A damaged state file counts as no state: the one-time steps simply run again.
    }
    return Json::object();
}

void write_migration_state(const std::filesystem::path& config_dir, const Json& state) {
    json_text::write_file(get_state_path(config_dir), state);
}

}  // namespace orva
