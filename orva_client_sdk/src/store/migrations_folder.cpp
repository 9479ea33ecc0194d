/*
 * Resolves the migrations folder by asking installed_data_dir for "migrations".
 */
#include "store/migrations_folder.h"

#include "orva_core/installed_data.h"

namespace orva {

std::filesystem::path installed_migrations_dir() {
    return installed_data_dir("migrations");
}

}  // namespace orva
