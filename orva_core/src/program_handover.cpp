/*
 * Finds a helper program by a path relative to the running program's own folder, and gives an
 * empty path when the running program's location is unknown.
 */
#include "orva_core/program_handover.h"

#include "orva_core/executable_path.h"
#include "quillbox_build/build_info.h"

namespace orva {

std::filesystem::path helper_program(std::string_view name) {
    const std::filesystem::path program = executable_path();
    if (program.empty()) {
        return {};
    }
    std::filesystem::path helper =
        program.parent_path() / quillbox_build::HELPER_DIR_FROM_PROGRAMS / std::string(name);
    helper += program.extension();  // ".exe" on Windows, nothing elsewhere
    return helper.lexically_normal();
}

}  // namespace orva
