#include "store/migrations_folder.h"

#include "core/executable_path.h"

namespace orva {

std::filesystem::path installed_migrations_dir() {
    const std::filesystem::path program = executable_path();
    if (program.empty()) {
        return {};
    }
    return program.parent_path() / "migrations";
}

}  // namespace orva
