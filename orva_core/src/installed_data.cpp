/*
 * Finds a named data folder by a path relative to the running program's folder; the result is
 * empty when the program's path is unknown.
 */
#include "orva_core/installed_data.h"

#include "orva_core/executable_path.h"
#include "quillbox_build/build_info.h"

namespace orva {

std::filesystem::path installed_data_dir(std::string_view name) {
    const std::filesystem::path program = executable_path();
    if (program.empty()) {
        return {};
    }
    const std::filesystem::path folder =
        program.parent_path() / quillbox_build::DATA_DIR_FROM_PROGRAMS / name;
    return folder.lexically_normal();
}

}  // namespace orva
