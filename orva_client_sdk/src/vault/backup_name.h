#pragma once

// The names of backup folders (scope, a slug of the entity id, and the UTC second) and of
// what a backup folder holds.

#include <optional>
#include <string>
#include <string_view>

namespace orva::backup_name {

inline constexpr const char* manifest_file = "manifest.json";
inline constexpr const char* global_vault_copy = "vault_global";
inline constexpr const char* project_vault_copy = "vault_project";
inline constexpr const char* database_copy = "orva_shared.db";

// Letters and digits of any script, "-", "_" and "." stay, everything else becomes "_";
// then "." and "_" go from both ends, and the first 80 characters are kept. When nothing is
// left, the first 16 hexadecimal digits of UUID v5 (URL namespace) of the entity id.
std::string slug(std::string_view entity_id);

// "<scope>_<slug>_<second>", or "<scope>_<second>" without an entity id; `second` is the
// compact UTC form (Clock::compact_utc_now).
std::string folder_name(std::string_view scope, const std::optional<std::string>& entity_id,
                        std::string_view second);

}  // namespace orva::backup_name
