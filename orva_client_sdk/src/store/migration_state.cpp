#include "orva_client_sdk/store/migration_state.h"

#include "orva_client_sdk/store/store_paths.h"
#include "orva_core/optional_json_file.h"

namespace orva {

Json read_migration_state(const std::filesystem::path& config_dir) {
    // A damaged state file counts as no state: the one-time steps simply run again.
    return json_text::read_optional_object(get_state_path(config_dir)).value_or(Json::object());
}

void write_migration_state(const std::filesystem::path& config_dir, const Json& state) {
    json_text::write_file(get_state_path(config_dir), state);
}

}  // namespace orva
