#include "store/migrations_folder.h"

#include "core/program_dir.h"

namespace orva {

std::filesystem::path installed_migrations_dir() {
    const std::filesystem::path folder = program_dir();
    return folder.empty() ? folder : folder / "migrations";
}

}  // namespace orva
