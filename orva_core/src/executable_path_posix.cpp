/*
 * Finds the running program by reading the /proc/self/exe link; an empty path means that failed.
 */
#include "orva_core/executable_path.h"

#include <system_error>

namespace orva {

std::filesystem::path executable_path() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

}  // namespace orva
