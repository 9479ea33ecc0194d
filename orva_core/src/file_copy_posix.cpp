/*
 * Leaves the copy to std::filesystem, whose overwrite_existing option replaces a target already
 * there.
 */
#include "file_copy_platform.h"

namespace orva {

void copy_file_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace orva
