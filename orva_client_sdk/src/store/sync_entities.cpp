/*
 * Turns the type names found in sync events into a closed enum, and the enum into table names, so
 * that SQL is built from fixed text and an unknown type stops at the first step.
 */
#include "store/sync_entities.h"

namespace orva {

std::optional<SyncEntity> sync_entity_of(std::string_view entity_type) {
    if (entity_type == "workflow_definition" || entity_type == "workflow_definitions") {
        return SyncEntity::workflow_definition;
    }
    if (entity_type == "vault" || entity_type == "vaults") {
        return SyncEntity::vault;
    }
    if (entity_type == "vault_page" || entity_type == "vault_pages") {
        return SyncEntity::vault_page;
    }
    if (entity_type == "artifact" || entity_type == "artifacts") {
        return SyncEntity::artifact;
    }
    return std::nullopt;
}

const char* table_of(SyncEntity entity) {
    switch (entity) {
        case SyncEntity::workflow_definition:
            return "workflow_definitions";
        case SyncEntity::vault:
            return "vaults";
        case SyncEntity::vault_page:
            return "vault_pages";
        case SyncEntity::artifact:
            return "artifacts";
    }
    // The switch covers all four values, so only a value cast from outside the enum gets here; a
    // new entity needs its case above.
    return "";
}

}  // namespace orva
