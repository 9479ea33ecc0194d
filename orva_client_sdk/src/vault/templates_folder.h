#pragma once

// Where the optional vault templates that were installed with the program lie.

#include <filesystem>

namespace orva {

// The data folder "vault_templates" of the running program (installed_data_dir), with
// "global" and "project" inside, each mirroring a vault's tree. The build copies
// orva_client_sdk/src/vault/templates there and the install rules put it in the installed
// tree, as for the migrations; the program ships no templates, so the folder is normally
// absent. Absolute; empty when the executable's path cannot be read.
std::filesystem::path installed_vault_templates_dir();

}  // namespace orva
