#include "vault/templates_folder.h"

#include "core/program_dir.h"

namespace orva {

std::filesystem::path installed_vault_templates_dir() {
    const std::filesystem::path folder = program_dir();
    return folder.empty() ? folder : folder / "vault_templates";
}

}  // namespace orva
