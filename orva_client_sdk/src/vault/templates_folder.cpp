/*
 * Finds the vault templates by asking installed_data_dir for their folder.
 */
#include "vault/templates_folder.h"

#include "orva_core/installed_data.h"

namespace orva {

std::filesystem::path installed_vault_templates_dir() {
    return installed_data_dir("vault_templates");
}

}  // namespace orva
