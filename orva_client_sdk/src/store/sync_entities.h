#pragma once

// The entity types that sync events name and that this machine keeps in a table of its own.

#include <optional>
#include <string_view>

namespace orva {

enum class SyncEntity { workflow_definition, vault, vault_page, artifact };

// The entity of a type text, each under its two names ("vault" and "vaults"), exact and
// case-sensitive; none for every other type.
std::optional<SyncEntity> sync_entity_of(std::string_view entity_type);

// The table that holds the entity's rows. Callers build SQL from it: it is fixed text, so no
// outside text reaches a statement.
const char* table_of(SyncEntity entity);

}  // namespace orva
