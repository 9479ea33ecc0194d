/*
 * Both overloads pass their content to atomic_file::replace with owner-only access; they differ in
 * taking it whole or in pieces.
 */
#include "orva_core/private_file.h"

#include "orva_core/atomic_file.h"

namespace orva::private_file {

void write(const std::filesystem::path& path, std::string_view bytes) {
    atomic_file::replace(path, bytes, atomic_file::Access::owner_only);
}

void write(const std::filesystem::path& path, std::span<const std::string_view> pieces) {
    atomic_file::replace(path, pieces, atomic_file::Access::owner_only);
}

}  // namespace orva::private_file
